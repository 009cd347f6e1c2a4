#include "services/notifications/policy_controller_impl.h"

namespace product {

using ozra::result_t;

template <class Body>
result_t PolicyControllerProxy::Run(const char* operation, Body body) const try {
    return body();
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), "bl\tproduct::PolicyControllerProxy::", operation, ": ");
}

result_t PolicyControllerProxy::SetState(uint32_t state) {
    return Run("SetState", [&] { return Target<IPolicyStateController>()->SetState(state); });
}

result_t PolicyControllerProxy::GetState(uint32_t* state) {
    return Run("GetState", [&] { return Target<IPolicyStateController>()->GetState(state); });
}

result_t PolicyControllerProxy::EnablePolicy() {
    return Run("EnablePolicy", [&] { return Target<IPolicyController>()->EnablePolicy(); });
}

result_t PolicyControllerProxy::DisablePolicy() {
    return Run("DisablePolicy", [&] { return Target<IPolicyController>()->DisablePolicy(); });
}

result_t PolicyControllerProxy::RefreshState() {
    return Run("RefreshState", [&] { return Target<IPolicyController>()->RefreshState(); });
}

result_t PolicyControllerProxy::OnChangeState(uint32_t state) {
    return Run("OnChangeState", [&] {
        subscribers_.ForEach<IPolicyStateEvents>(
            [state](IPolicyStateEvents& subscriber) { subscriber.OnChangeState(state); });
        return ozra::sOk;
    });
}

result_t PolicyControllerProxy::Subscribe(IPolicyStateEvents* subscriber) {
    return Run("Subscribe", [&] { return OZRA_CHECK_RESULT(subscribers_.Subscribe(subscriber)); });
}

result_t PolicyControllerProxy::Unsubscribe(IPolicyStateEvents* subscriber) {
    return Run("Unsubscribe", [&] {
        OZRA_CHECK_RESULT(subscribers_.Unsubscribe(subscriber));
        return ozra::sOk;
    });
}

}  // namespace product
