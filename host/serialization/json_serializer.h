#pragma once

#include "host/core/meta_info.h"
#include "ozra/serialization/json.h"

namespace host {

/// Writes a structure as one JSON object by walking its field table. Integers are written as unsigned.
class JsonSerializer : public ozra::Implements<ozra::IJsonWriterFactory, ozra::IStructSerializer> {
public:
    explicit JsonSerializer(MetaInfo& metaInfo) : metaInfo_(&metaInfo) {}

    ozra::result_t OZRA_CALL CreateWriter(ozra::IIO* io, const ozra::JsonWriterOptions& options,
                                          ozra::IJsonWriter** writer) override;
    /// `writer` must come from `CreateWriter`.
    ozra::result_t OZRA_CALL Serialize(const ozra::SerObjRef& structure, ozra::IJsonWriter* writer, uint32_t mode,
                                       uint32_t flags) override;

private:
    ozra::intrusive_ptr<MetaInfo> metaInfo_;
};

}  // namespace host
