#pragma once

// The module's proxy forwards the two controller interfaces to the host's instance `kPolicyControllerPid`, which it
// looks up on every call. The 32-bit words pass through unread.

#include "product/subscription.h"

namespace product {

inline constexpr uint32_t kPolicyControllerPid = 0x4a027583;

struct IPolicyStateController : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x972e09ff;

    virtual ozra::result_t OZRA_CALL SetState(uint32_t state) = 0;
    virtual ozra::result_t OZRA_CALL GetState(uint32_t* state) = 0;
};

struct IPolicyController : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x11a55d9e;

    virtual ozra::result_t OZRA_CALL EnablePolicy() = 0;
    virtual ozra::result_t OZRA_CALL DisablePolicy() = 0;
    virtual ozra::result_t OZRA_CALL RefreshState() = 0;
};

struct IPolicyStateEvents : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xabb0a9ce;

    /// On the proxy, a subscriber's exception ends the notification and becomes the result.
    virtual ozra::result_t OZRA_CALL OnChangeState(uint32_t state) = 0;
};

/// Here `Unsubscribe` answers `sOk` also for a subscriber that is being called.
struct IPolicyStateSubscription : IBasicSubscription<IPolicyStateEvents> {
    static constexpr ozra::iid_t kIid = 0x6055a7e0;
};

}  // namespace product
