#pragma once

#include "product/watchdog/proxy_settings.h"

namespace watchdog::common_services {

/// Keeps the host's proxy provider supplied with settings. Its operations are called one after the other.
struct ISubsystem : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xc257b379;

    /// Applies the current settings and follows their changes from then on. Both ready-flag keys must exist.
    virtual ozra::result_t OZRA_CALL Start() = 0;
    /// Waits for a change that is being applied. No other follows.
    virtual ozra::result_t OZRA_CALL BeginShutdown() = 0;
    virtual ozra::result_t OZRA_CALL Reserved5() = 0;
};

struct ILibFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xcd77c28c;

    virtual ozra::result_t OZRA_CALL CreateSubsystem(IProxySettingsSource* source, ISubsystem** subsystem) = 0;
};

}  // namespace watchdog::common_services
