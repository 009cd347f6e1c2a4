#include "services/cloud/orbis_network_switcher_auth_impl.h"

OrbisNetworkSwitcherAuth::OrbisNetworkSwitcherAuth(ozra::IServiceLocator* locator)
    : ServiceLocatorHolder(locator),
      authorization_(ozra::GetInterface<product::IAuthorizationService>(locator)),
      switcher_(ozra::GetInterface<product::IOrbisNetworkSwitcher>(locator)) {}

ozra::result_t OrbisNetworkSwitcherAuth::Execute(void* token) {
    OZRA_RETURN_IF_FAILED(Authorize(token));
    return switcher_->Execute();
}

ozra::result_t OrbisNetworkSwitcherAuth::ExecuteWithArgument(void* token, uint32_t value) {
    OZRA_RETURN_IF_FAILED(Authorize(token));
    return switcher_->ExecuteWithArgument(value);
}

ozra::result_t OrbisNetworkSwitcherAuth::Authorize(void* token) const {
    constexpr uint32_t kSwitchNetworkOperation = 3;
    const ozra::result_t result =
        authorization_->CheckPermissionAndReportAuthorizationEvent(token, kSwitchNetworkOperation);
    OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED(Tracer(), result));
    return OZRA_TRACE_IF_FALSE(Tracer(), result == ozra::sOk) ? ozra::sOk : ozra::eProhibited;
}
