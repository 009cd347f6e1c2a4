#pragma once

#include "host/core/meta_info.h"
#include "ozra/serialization/xml.h"

namespace host {

/// This host's type code for a field of bytes.
inline constexpr uint32_t kBytesFieldType = 0x1007;

/// Writes structures of plain fields and vectors into storages, and makes storages over XML texts.
class XmlSerializer : public ozra::Implements<ozra::IXmlStorageFactory, ozra::IStorageSerializer> {
public:
    explicit XmlSerializer(MetaInfo& metaInfo) : metaInfo_(&metaInfo) {}

    ozra::result_t OZRA_CALL CreateXmlStorage(ozra::wstring_t* text, ozra::XmlStorageMode mode,
                                              ozra::IKeyValueStorage** storage) override;
    ozra::result_t OZRA_CALL Serialize(ozra::IKeyValueStorage* storage, const void* structure,
                                       const ozra::SerObjDescriptor* descriptor) override;
    ozra::result_t OZRA_CALL Deserialize(ozra::IKeyValueStorage* storage, ozra::anyptr_t* target,
                                         uint32_t flags) override;

private:
    ozra::intrusive_ptr<MetaInfo> metaInfo_;
};

}  // namespace host

template <>
struct ozra::FieldKind<ozra::bytes_t> : PlainField<bytes_t, host::kBytesFieldType> {};
