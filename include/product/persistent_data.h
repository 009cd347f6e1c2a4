#pragma once

#include "ozra/types/variant.h"

namespace product {

/// Small named values that survive a restart. Safe to call from any thread, also while it impersonates a user.
struct IPersistentData : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xb4d8464f;

    /// A field that was never set gives a code for which `IsNotFoundResult` holds. Leaves `value` untouched on failure.
    virtual ozra::result_t OZRA_CALL GetField(const ozra::string_t& name, ozra::variant_t* value) = 0;
    virtual ozra::result_t OZRA_CALL SetField(const ozra::string_t& name, const ozra::variant_t& value) = 0;
};

}  // namespace product
