#pragma once

// Services that pass each call on to any number of subscribers, in order and whatever they answer.

#include "product/events/event_sink.h"
#include "product/subscription.h"

namespace product {

/// Implemented by the state relay and by its subscribers. A subscriber's exception reaches the caller.
struct IStateRelayEvents : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x1664d398;

    virtual ozra::result_t OZRA_CALL Notify() = 0;
};

struct IStateRelaySubscription : IBasicSubscription<IStateRelayEvents> {
    static constexpr ozra::iid_t kIid = 0x404f5a82;
};

/// Subscribers get every event that is published. One that throws keeps that event from those after it.
struct INotificationRelaySubscription : ISubscription<CatchAllEventProcessor> {
    static constexpr ozra::iid_t kIid = 0xfc765696;
};

}  // namespace product
