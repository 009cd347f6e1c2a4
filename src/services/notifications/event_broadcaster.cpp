#include "services/notifications/event_broadcaster.h"

using namespace ozra;

result_t EventBroadcaster::Subscribe(IBroadcastNotification* subscriber) try {
    if (!subscriber) {
        return eInvalidArgument;
    }
    intrusive_ptr<IBroadcastNotification> held = subscriber;
    SharedBlock replaced;
    const ozra::sync::Hold lock(listLock_);
    replaced = Unshare(1);
    current_->push_back(std::move(held));
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}

result_t EventBroadcaster::Unsubscribe(IBroadcastNotification* subscriber) try {
    // Both go after the lock is left: a subscriber's destructor may come back here.
    intrusive_ptr<IBroadcastNotification> removed;
    SharedBlock replaced;
    const ozra::sync::Hold lock(listLock_);
    const size_t index = std::find(current_->begin(), current_->end(), subscriber) - current_->begin();
    if (index == current_->size()) {
        return eNotFound;
    }
    replaced = Unshare(0);
    removed.swap((*current_)[index]);
    current_->erase(current_->begin() + index);
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}

result_t EventBroadcaster::Notify(uint32_t event) {
    const ozra::sync::Hold oneAtATime(notificationLock_);
    ozra::sync::Hold lock(listLock_);
    const SharedBlock snapshot = current_;
    lock.Unlock();
    Deliver(*snapshot, event);
    return sOk;
}

void EventBroadcaster::Deliver(const Subscribers& subscribers, uint32_t event) {
    for (const auto& subscriber : subscribers) {
        subscriber->Notify(event);
    }
}

EventBroadcaster::SharedBlock EventBroadcaster::Unshare(size_t extra) {
    if (current_.use_count() == 1) {
        // Pairs with the last notification's release of its share.
        std::atomic_thread_fence(std::memory_order_acquire);
        return nullptr;
    }
    auto copy = std::make_shared<Subscribers>(abi_v1_allocator(), current_->size() + extra);
    copy->append(current_->begin(), current_->end());
    return std::exchange(current_, std::move(copy));
}
