#pragma once

#include <functional>
#include <memory>

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "ozra/types/vector.h"
#include "product/subscription.h"

/// The seam for how `UnsubscribeAndWait` waits for a call that is under way; the defaults are the system's.
struct SubscriberWaitCalls {
    std::function<ozra::result_t(ozra::sync::Event& event)> create = [](ozra::sync::Event& event) {
        return event.Create(false);
    };
    std::function<ozra::result_t(HANDLE event)> wait = [](HANDLE event) { return ozra::WaitEvent(event); };
};

/// Subscribers that can be notified while other threads subscribe and unsubscribe. The lock is never held while a
/// subscriber is called or released. For the operations see `product::ISubscription`.
class SubscriberList {
public:
    SubscriberList() = default;
    explicit SubscriberList(SubscriberWaitCalls calls) : waits_(std::move(calls)) {}

    ozra::result_t Subscribe(ozra::IObject* subscriber) noexcept;
    ozra::result_t Unsubscribe(ozra::IObject* subscriber) noexcept;
    ozra::result_t UnsubscribeAndWait(ozra::IObject* subscriber) noexcept;

    /// Calls `notify(subscriber)` for each, in order. An exception ends the walk and passes on.
    template <class Subscriber, class Notify>
    void ForEach(Notify notify) OZRA_EXCLUDES(lock_) {
        for (Walk walk(*this); ozra::IObject* subscriber = walk.Next();) {
            Call(notify, *static_cast<Subscriber*>(subscriber));
        }
    }

private:
    template <class Notify, class Subscriber>
    void Call(Notify& notify, Subscriber& subscriber) OZRA_EXCLUDES(lock_) {
        notify(subscriber);
    }

    /// Records are reused but never removed, so that a walk's index stays valid.
    struct Record {
        bool IsFree() const noexcept { return !subscriber && callCount == 0; }

        ozra::intrusive_ptr<ozra::IObject> subscriber;
        ozra::intrusive_ptr<ozra::IObject> retired;  ///< Removed during a call, and kept until it returns.
        uint32_t callCount = 0;
        std::shared_ptr<ozra::sync::Event> waitEvent;  ///< Set when `callCount` reaches 0.
    };

    class Walk {
    public:
        explicit Walk(SubscriberList& list) noexcept : list_(list) {}
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            if (current_) {
                end_ = index_;
                Next();
            }
        }

        /// Leaves the current record and enters the next one that has a subscriber; null at the end.
        [[gnu::always_inline]] ozra::IObject* Next() noexcept {
            list_.lock_.lock();
            Record* records = list_.records_.data();
            if (!current_) {
                end_ = list_.records_.size();
            } else if (Record& left = records[index_++]; --left.callCount == 0 && left.retired) [[unlikely]] {
                retired_.swap(left.retired);
                waitEvent_.swap(left.waitEvent);
            }
            while (index_ < end_ && !records[index_].subscriber) {
                ++index_;
            }
            current_ = index_ < end_ ? records[index_].subscriber.get() : nullptr;
            if (current_) {
                ++records[index_].callCount;
            }
            list_.lock_.unlock();
            if (retired_) [[unlikely]] {
                LetGoOfRetired();
            }
            return current_;
        }

    private:
        /// Releases the subscriber that left during its call, and wakes whoever waits for that.
        void LetGoOfRetired() noexcept OZRA_EXCLUDES(list_.lock_);

        SubscriberList& list_;
        size_t index_ = 0;
        size_t end_ = 0;
        ozra::IObject* current_ = nullptr;
        ozra::intrusive_ptr<ozra::IObject> retired_;
        std::shared_ptr<ozra::sync::Event> waitEvent_;
    };

    /// Marks the subscriber as gone. Its reference goes to `released`, or stays in the record while it is called.
    /// A record in which it is already retired counts only when no other holds it.
    Record* Remove(ozra::IObject* subscriber, ozra::intrusive_ptr<ozra::IObject>& released) noexcept
        OZRA_REQUIRES(lock_);
    /// Waits for each event outside the lock, which a call under way takes before it sets its event.
    void WaitForCalls(const ozra::vector_t<std::shared_ptr<ozra::sync::Event>>& events) const OZRA_EXCLUDES(lock_);

    const SubscriberWaitCalls waits_{};
    ozra::sync::CriticalSection lock_;
    ozra::vector_t<Record> records_ OZRA_GUARDED_BY(lock_);
};

/// Implements `Interfaces`, and among them the operations of an `IBasicSubscription<Subscriber>` with a list.
template <class Subscriber, class... Interfaces>
class BasicDispatcher : public ozra::Implements<Interfaces...> {
public:
    ozra::result_t OZRA_CALL Subscribe(Subscriber* subscriber) override { return subscribers_.Subscribe(subscriber); }
    ozra::result_t OZRA_CALL Unsubscribe(Subscriber* subscriber) override {
        return subscribers_.Unsubscribe(subscriber);
    }

protected:
    /// Calls `notify(Subscriber&)` for each subscriber. An exception ends the walk and passes on.
    template <class Notify>
    void ForEachSubscriber(Notify notify) {
        subscribers_.ForEach<Subscriber>(notify);
    }

    SubscriberList& Subscribers() noexcept { return subscribers_; }

private:
    SubscriberList subscribers_;
};

/// The same for an `ISubscription<Subscriber>`.
template <class Subscriber, class... Interfaces>
class Dispatcher : public BasicDispatcher<Subscriber, Interfaces...> {
public:
    ozra::result_t OZRA_CALL UnsubscribeAndWait(Subscriber* subscriber) override {
        return this->Subscribers().UnsubscribeAndWait(subscriber);
    }
};
