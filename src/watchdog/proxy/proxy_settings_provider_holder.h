#pragma once

#include "product/watchdog/proxy_settings.h"

namespace watchdog::common_services {

/// Keeps the host's proxy provider supplied for as long as it lives. The last release waits for a change that is
/// being applied.
struct IProxySettingsProviderHolder : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x01923146;
};

/// Throws unless it could apply the current settings.
ozra::intrusive_ptr<IProxySettingsProviderHolder> CreateProxySettingsProviderHolder(ozra::IServiceLocator* locator,
                                                                                    IProxySettingsSource* source);

}  // namespace watchdog::common_services
