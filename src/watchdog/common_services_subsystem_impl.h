#pragma once

#include "ozra/object/object.h"
#include "product/watchdog/common_services.h"
#include "watchdog/proxy/proxy_settings_provider_holder.h"

namespace watchdog::common_services {

class CommonServicesSubsystemImpl : public ozra::Implements<ISubsystem>, public ozra::LocatorBoundBase {
public:
    CommonServicesSubsystemImpl(ozra::IServiceLocator* locator, IProxySettingsSource* source);

    ozra::result_t OZRA_CALL Start() override;
    ozra::result_t OZRA_CALL BeginShutdown() override;
    ozra::result_t OZRA_CALL Reserved5() override { return ozra::sOk; }

private:
    const ozra::intrusive_ptr<IProxySettingsSource> source_;
    ozra::intrusive_ptr<IProxySettingsProviderHolder> holder_;
};

}  // namespace watchdog::common_services
