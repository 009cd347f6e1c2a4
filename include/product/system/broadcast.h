#pragma once

#include "ozra/object/interfaces.h"

namespace product {

struct IBroadcastNotification : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf65c7ca3;

    /// On the broadcaster: calls those who are subscribed now, in order, one notification at a time. Their results
    /// are ignored; an exception of theirs passes to the caller.
    virtual ozra::result_t OZRA_CALL Notify(uint32_t event) = 0;
};

/// A subscriber is any object whose first own operation is like `Notify`. A change never waits for a running
/// notification, and takes effect with the next one.
struct IBroadcastSubscription : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0663c521;

    virtual ozra::result_t OZRA_CALL Subscribe(IBroadcastNotification* subscriber) = 0;
    /// Removes the first entry with this very pointer; `eNotFound` when there is none.
    virtual ozra::result_t OZRA_CALL Unsubscribe(IBroadcastNotification* subscriber) = 0;
};

}  // namespace product
