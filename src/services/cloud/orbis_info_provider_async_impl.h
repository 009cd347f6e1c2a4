#pragma once

#include "ozra/object/object.h"
#include "product/system/orbis.h"

namespace product::app_ctrl {

class OrbisInfoProviderAsyncImpl : public ozra::Implements<IOrbisInfoProviderAsync, IOrbisInfoEventsSubscription>,
                                   public ozra::LocatorBoundBase {
public:
    explicit OrbisInfoProviderAsyncImpl(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL RequestOrbisInfo(const ozra::vector_t<uint64_t>& moduleIds) override;
    ozra::result_t OZRA_CALL Subscribe(IOrbisInfoEvents* subscriber) override {
        return notifier_->Subscribe(subscriber);
    }
    ozra::result_t OZRA_CALL Unsubscribe(IOrbisInfoEvents* subscriber) override {
        return notifier_->Unsubscribe(subscriber);
    }

private:
    /// An object of its own, since requests in flight hold it after the provider is gone.
    const ozra::intrusive_ptr<IOrbisInfoEventsSubscription> notifier_;
};

}  // namespace product::app_ctrl
