#pragma once

#include "ozra/object/object.h"
#include "product/authorization.h"
#include "product/system/orbis.h"

class OrbisNetworkSwitcherAuth : public ozra::Implements<product::IOrbisNetworkSwitcherAuth>,
                                 public ozra::ServiceLocatorHolder {
public:
    explicit OrbisNetworkSwitcherAuth(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL Execute(void* token) override;
    ozra::result_t OZRA_CALL ExecuteWithArgument(void* token, uint32_t value) override;

private:
    ozra::result_t Authorize(void* token) const;

    const ozra::intrusive_ptr<product::IAuthorizationService> authorization_;
    const ozra::intrusive_ptr<product::IOrbisNetworkSwitcher> switcher_;
};
