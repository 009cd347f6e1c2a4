#pragma once

#include "ozra/object/interfaces.h"

namespace product {

/// Implemented by the host.
struct IFeatureFlags : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x9caa2097;

    /// `sFalse` for a feature that is switched off.
    virtual ozra::result_t OZRA_CALL IsEnabled(const char* name, uint32_t length) = 0;
};

}  // namespace product
