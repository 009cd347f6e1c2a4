#pragma once

#include "ozra/object/object.h"
#include "product/watchdog/token_provider.h"

namespace watchdog::common_services {

class TokenProviderFactoryImpl : public ozra::Implements<ITokenProviderFactory>, public ozra::LocatorBoundBase {
public:
    explicit TokenProviderFactoryImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL CreateTokenProvider(ITokenProvider** provider) override;
    ozra::result_t OZRA_CALL CreateFakeTokenProvider(ITokenProvider** provider) override;
};

}  // namespace watchdog::common_services
