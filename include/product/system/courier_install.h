#pragma once

#include "product/subscription.h"

namespace product {

/// Tells that the administration agent was installed or removed. Anyone may raise it on the module's dispatcher.
struct ICourierInstallEvents : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf069c2bc;

    virtual ozra::result_t OZRA_CALL OnInstallValueChanged(bool installed) = 0;
};

struct ICourierInstallState : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x5047f182;

    /// Whether the agent's key exists right now. Waits for a running notification.
    virtual ozra::result_t OZRA_CALL GetInstallValue(bool* installed) = 0;
};

/// Changes arrive in order, on a thread of the module.
struct ICourierInstallEventsSubscription : ISubscription<ICourierInstallEvents> {
    static constexpr ozra::iid_t kIid = 0x88d2d2df;
};

}  // namespace product
