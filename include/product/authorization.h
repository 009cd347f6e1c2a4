#pragma once

#include "ozra/object/interfaces.h"

namespace product {

/// Decides what the holder of a token may do.
struct IAuthorizationService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x474be67e;

    /// `sOk` when the operation is allowed; `sFalse` when it needs password protection, which is not enabled.
    /// The token is opaque to the module.
    virtual ozra::result_t OZRA_CALL CheckPermissionAndReportAuthorizationEvent(void* token, uint32_t operationId) = 0;
};

/// Asks the user at the screen.
struct IUserAuthorizationService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x232e0f9c;
    static constexpr uint32_t kConsent = 1;

    /// Blocks until the user has answered. `text` may be null.
    virtual ozra::result_t OZRA_CALL AskUser(uint32_t request, uint32_t value, const char16_t* text,
                                             uint32_t* answer) = 0;
};

}  // namespace product
