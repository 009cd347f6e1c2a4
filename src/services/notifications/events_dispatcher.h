#pragma once

#include "common/subscriber_list.h"
#include "product/dispatcher_events.h"

/// A subscriber's exception ends a notification and goes to whoever raised the event.
class EventsDispatcher
    : public Dispatcher<product::IDispatcherEvents, product::IDispatcherEvents, product::IDispatcherEventsSubscription>,
      public ozra::ServiceLocatorHolder {
public:
    explicit EventsDispatcher(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL OnFirstEvent(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override {
        ForEachSubscriber([&](IDispatcherEvents& subscriber) { subscriber.OnFirstEvent(a, b, c, d, e); });
        return ozra::sOk;
    }

    ozra::result_t OZRA_CALL OnSecondEvent(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override {
        ForEachSubscriber([&](IDispatcherEvents& subscriber) { subscriber.OnSecondEvent(a, b, c, d, e); });
        return ozra::sOk;
    }
};
