#pragma once

#include "ozra/object/interfaces.h"

namespace product {

/// The operations of an interface through which `Subscriber`s register for events. They may be called from any
/// thread, also during a notification. Subscribers are called outside any lock of the list, possibly by several
/// threads at once.
template <class Subscriber>
struct IBasicSubscription : ozra::IObject {
    /// Holds a reference. Who subscribes twice is called twice.
    virtual ozra::result_t OZRA_CALL Subscribe(Subscriber* subscriber) = 0;
    /// `sFalse` when the subscriber is being called right now: it is released when that call returns.
    /// `eNotFound` for a stranger.
    virtual ozra::result_t OZRA_CALL Unsubscribe(Subscriber* subscriber) = 0;
};

template <class Subscriber>
struct ISubscription : IBasicSubscription<Subscriber> {
    /// On success no call of the subscriber is running or will start. Not for use from inside such a call.
    virtual ozra::result_t OZRA_CALL UnsubscribeAndWait(Subscriber* subscriber) = 0;
};

}  // namespace product
