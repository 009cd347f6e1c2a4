#pragma once

#include "common/subscriber_list.h"
#include "product/system/policy.h"

namespace product {

/// Can be held before the real controller is registered, since it looks that up on every call.
class PolicyControllerProxy
    : public ozra::Implements<IPolicyStateController, IPolicyController, IPolicyStateEvents, IPolicyStateSubscription>,
      public ozra::ServiceLocatorHolder {
public:
    explicit PolicyControllerProxy(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL SetState(uint32_t state) override;
    ozra::result_t OZRA_CALL GetState(uint32_t* state) override;
    ozra::result_t OZRA_CALL EnablePolicy() override;
    ozra::result_t OZRA_CALL DisablePolicy() override;
    ozra::result_t OZRA_CALL RefreshState() override;
    ozra::result_t OZRA_CALL OnChangeState(uint32_t state) override;
    ozra::result_t OZRA_CALL Subscribe(IPolicyStateEvents* subscriber) override;
    ozra::result_t OZRA_CALL Unsubscribe(IPolicyStateEvents* subscriber) override;

private:
    template <class I>
    ozra::intrusive_ptr<I> Target() const {
        return ozra::GetInterface<I>(Locator(), kPolicyControllerPid);
    }
    template <class Body>
    ozra::result_t Run(const char* operation, Body body) const;

    SubscriberList subscribers_;
};

}  // namespace product
