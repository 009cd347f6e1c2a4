#pragma once

// Structures as XML text. Both interfaces are implemented by the host.

#include "ozra/storage.h"

namespace ozra {

enum class XmlStorageMode : uint32_t {
    kWrite,  ///< Starts empty; `Flush` writes the document into the text.
    kRead,
};

struct IXmlStorageFactory : IObject {
    static constexpr iid_t kIid = 0x570372fa;

    OZRA_RESERVED_SLOTS(3, 5)
    /// `text` must outlive the storage.
    virtual result_t OZRA_CALL CreateXmlStorage(wstring_t* text, XmlStorageMode mode, IKeyValueStorage** storage) = 0;
};

struct IStorageSerializer : IObject {
    static constexpr iid_t kIid = 0x16fb48d6;

    OZRA_RESERVED_SLOTS(3, 3)
    virtual result_t OZRA_CALL Serialize(IKeyValueStorage* storage, const void* structure,
                                         const SerObjDescriptor* descriptor) = 0;
    OZRA_RESERVED_SLOTS(5, 5)
    /// Fills the structure that `target` points to.
    virtual result_t OZRA_CALL Deserialize(IKeyValueStorage* storage, anyptr_t* target, uint32_t flags) = 0;
};

}  // namespace ozra
