#pragma once

#include "ozra/object/object.h"
#include "product/watchdog/common_services.h"

namespace watchdog::common_services {

class LibFactoryImpl : public ozra::Implements<ILibFactory>, public ozra::LocatorBoundBase {
public:
    explicit LibFactoryImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL CreateSubsystem(IProxySettingsSource* source, ISubsystem** subsystem) override;
};

}  // namespace watchdog::common_services
