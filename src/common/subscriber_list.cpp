#include "common/subscriber_list.h"

using namespace ozra;

result_t SubscriberList::Subscribe(IObject* subscriber) noexcept try {
    if (!subscriber) {
        return eInvalidArgument;
    }
    intrusive_ptr<IObject> held = subscriber;
    const ozra::sync::Hold lock(lock_);
    Record* free = std::find_if(records_.begin(), records_.end(), [](const Record& record) { return record.IsFree(); });
    (free != records_.end() ? *free : records_.emplace_back()).subscriber.swap(held);
    return sOk;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

result_t SubscriberList::Unsubscribe(IObject* subscriber) noexcept {
    intrusive_ptr<IObject> released;
    const ozra::sync::Hold lock(lock_);
    const Record* record = Remove(subscriber, released);
    if (!record) {
        return eNotFound;
    }
    return record->retired ? sFalse : sOk;
}

result_t SubscriberList::UnsubscribeAndWait(IObject* subscriber) noexcept try {
    intrusive_ptr<IObject> released;
    ozra::sync::Hold lock(lock_);
    if (!Remove(subscriber, released)) {
        return eNotFound;
    }
    // Calls under a subscription that ended earlier may still be running too.
    vector_t<std::shared_ptr<sync::Event>> events;
    for (Record& record : records_) {
        if (record.retired != subscriber) {
            continue;
        }
        if (!record.waitEvent) {
            // Without an event nothing can wait: the subscriber has left the list all the same.
            auto event = std::make_shared<sync::Event>();
            if (Failed(waits_.create(*event))) {
                continue;
            }
            record.waitEvent = std::move(event);
        }
        events.push_back(record.waitEvent);
    }
    lock.Unlock();
    WaitForCalls(events);
    return sOk;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

// Neither is a failed wait the caller's: the subscriber is out of the list, and is not called again.
void SubscriberList::WaitForCalls(const vector_t<std::shared_ptr<sync::Event>>& events) const {
    for (const auto& event : events) {
        (void)waits_.wait(event->get());
    }
}

SubscriberList::Record* SubscriberList::Remove(IObject* subscriber, intrusive_ptr<IObject>& released) noexcept {
    if (!subscriber) {
        return nullptr;
    }
    Record* retiredIn = nullptr;
    for (Record& record : records_) {
        if (record.subscriber == subscriber) {
            record.subscriber.swap(record.callCount != 0 ? record.retired : released);
            return &record;
        }
        if (record.retired == subscriber) {
            retiredIn = &record;
        }
    }
    return retiredIn;
}

void SubscriberList::Walk::LetGoOfRetired() noexcept {
    retired_.reset();
    if (const auto waitEvent = std::move(waitEvent_)) {
        waitEvent->Set();
    }
}
