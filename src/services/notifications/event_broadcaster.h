#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "ozra/types/vector.h"
#include "product/system/broadcast.h"

/// A notification walks a snapshot of the subscribers; a change copies the list only while one is in use.
class EventBroadcaster : public ozra::Implements<product::IBroadcastSubscription, product::IBroadcastNotification>,
                         public ozra::LocatorBoundBase {
public:
    explicit EventBroadcaster(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL Subscribe(IBroadcastNotification* subscriber) override;
    ozra::result_t OZRA_CALL Unsubscribe(IBroadcastNotification* subscriber) override;
    ozra::result_t OZRA_CALL Notify(uint32_t event) override;

private:
    using Subscribers = ozra::vector_t<ozra::intrusive_ptr<IBroadcastNotification>>;
    using SharedBlock = std::shared_ptr<Subscribers>;

    /// Under the list lock: makes sure that no notification shares the current block, which gets room for
    /// `extra` more. Returns the block that was replaced, for the caller to drop outside the lock.
    SharedBlock Unshare(size_t extra) OZRA_REQUIRES(listLock_);
    /// Outside the list lock, so that a subscriber may subscribe and unsubscribe.
    void Deliver(const Subscribers& subscribers, uint32_t event) OZRA_REQUIRES(notificationLock_)
        OZRA_EXCLUDES(listLock_);

    SharedBlock current_ OZRA_GUARDED_BY(listLock_) = std::make_shared<Subscribers>();
    ozra::sync::CriticalSection listLock_;
    /// Taken before the list lock, and held while a notification is heard, so that notifications are heard in turn.
    ozra::sync::CriticalSection notificationLock_ OZRA_ACQUIRED_BEFORE(listLock_);
};
