#pragma once

#include "ozra/storage.h"

namespace product {

/// The product's key-value storage behind one lock. Sub-storages go in and out only as detached copies.
struct IProductPersistentStorage : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x50230714;

    virtual ozra::result_t OZRA_CALL SetValue(const char* name, const ozra::variant_t& value, uint32_t flags) = 0;
    virtual ozra::result_t OZRA_CALL GetValue(const char* name, ozra::variant_t* value, uint32_t flags) = 0;
    /// A new, empty storage to fill and save.
    virtual ozra::result_t OZRA_CALL CreateStorage(const char* name, ozra::IKeyValueStorage** storage) = 0;
    /// Copies it into the sub-storage of its name. A failure may leave a part of the copy.
    virtual ozra::result_t OZRA_CALL SaveStorage(ozra::IKeyValueStorage* storage) = 0;
    virtual ozra::result_t OZRA_CALL DeleteStorage(const char* name) = 0;
    virtual ozra::result_t OZRA_CALL LoadStorage(const char* name, ozra::IKeyValueStorage** storage) = 0;
    virtual ozra::result_t OZRA_CALL Flush() = 0;
};

}  // namespace product
