#pragma once

#include "ozra/types/variant.h"

namespace ozra {

/// Named values and named sub-storages, implemented by the host. The locator serves the product's own under this id.
///
/// The empty name addresses the unnamed value. A read-only storage refuses to change with `eNotImplemented`.
/// The name operations take the buffer's size in `*size` and leave there the size needed, terminator included;
/// they answer `eBufferTooSmall` when the buffer is null or too small.
struct IKeyValueStorage : IObject {
    static constexpr iid_t kIid = 0x0eecd30a;

    /// Opens a sub-storage for writing, creating it if need be.
    virtual result_t OZRA_CALL CreateSubStorage(const char* name, IKeyValueStorage** storage) = 0;
    virtual result_t OZRA_CALL DeleteSubStorage(const char* name) = 0;
    virtual result_t OZRA_CALL OpenSubStorageByIndex(uint32_t index, IKeyValueStorage** storage) = 0;
    virtual result_t OZRA_CALL OpenSubStorage(const char* name, IKeyValueStorage** storage) = 0;
    virtual result_t OZRA_CALL GetStorageName(char* buffer, uint32_t* size) = 0;
    virtual result_t OZRA_CALL GetSubStorageCount(uint32_t* count) = 0;
    virtual result_t OZRA_CALL GetSubStorageName(uint32_t index, char* buffer, uint32_t* size) = 0;
    virtual result_t OZRA_CALL GetValueCount(uint32_t* count) = 0;
    virtual result_t OZRA_CALL GetValueName(uint32_t index, char* buffer, uint32_t* size) = 0;
    virtual result_t OZRA_CALL SetValue(const char* name, const variant_t& value, uint32_t flags) = 0;
    virtual result_t OZRA_CALL GetValueByIndex(uint32_t index, variant_t* value, uint32_t flags) = 0;
    /// A missing value gives a code for which `IsNotFoundResult` holds.
    virtual result_t OZRA_CALL GetValue(const char* name, variant_t* value, uint32_t flags) = 0;
    virtual result_t OZRA_CALL Flush() = 0;
};

enum class StorageAccess : uint32_t {
    kRead = 4,
    kWrite = 8,
    kReadWrite = 12,
    kReadAgentKey = 0x64,  ///< Reading a key that the administration agent owns.
};

struct IRegistryStorageFactory : IObject {
    static constexpr iid_t kIid = 0x0707fe14;

    OZRA_RESERVED_SLOTS(3, 4)
    /// `path` is "HKLM\" and the key's path. Without `create`, a missing key gives a not-found code.
    virtual result_t OZRA_CALL CreateStorage3(const char* path, const StorageAccess& flags, bool create,
                                              IKeyValueStorage** storage) = 0;
};

}  // namespace ozra
