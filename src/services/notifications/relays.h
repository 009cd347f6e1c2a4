#pragma once

#include "common/subscriber_list.h"
#include "product/events/relays.h"

namespace product {

class StateRelay : public BasicDispatcher<IStateRelayEvents, IStateRelayEvents, IStateRelaySubscription>,
                   public ozra::ServiceLocatorHolder {
public:
    explicit StateRelay(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL Notify() override {
        ForEachSubscriber([](IStateRelayEvents& subscriber) { subscriber.Notify(); });
        return ozra::sOk;
    }
};

/// The event sink's catch-all processor.
class NotificationRelay
    : public Dispatcher<CatchAllEventProcessor, INotificationRelaySubscription, CatchAllEventProcessor>,
      public ozra::ServiceLocatorHolder {
public:
    explicit NotificationRelay(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) override try {
        ForEachSubscriber([&](CatchAllEventProcessor& subscriber) { subscriber.Process(taskDescriptor, event); });
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer());
    }
};

}  // namespace product
