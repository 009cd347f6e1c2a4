/*
 * Runs scheduled callbacks when someone calls RunDue, and tells listeners of a stop when Notify is
 * called. The scheduler's Register hands out a Controller, whose SetSchedule queues entries that
 * RunDue takes out. Both services copy what they need under their mutex and call out after
 * unlocking, so a callback may call back in.
 */
#include "host/events/scheduler.h"

namespace host {

class Scheduler::Controller : public ozra::Implements<product::IScheduleController> {
public:
    Controller(Scheduler* scheduler, product::IScheduledTaskCallback* callback)
        : scheduler_(scheduler), callback_(callback) {}
    ~Controller() {
        const std::lock_guard lock(scheduler_->mutex_);
        // Pending entries hold bare callback pointers, so they must go before callback_ is
        // released. Matching is by callback: entries that another controller queued for the same
        // one go too.
        std::erase_if(scheduler_->pending_, [this](const Pending& pending) { return callback_ == pending.callback; });
    }

    ozra::result_t OZRA_CALL SetSchedule(const ozra::owned_anyptr_t& schedule, uint32_t cookie) override {
        OZRA_RETURN_IF_FAILED(scheduler_->answer_.load());
        const std::lock_guard lock(scheduler_->mutex_);
        scheduler_->pending_.push_back({callback_.get(), *ozra::anyptr_cast<product::Schedule>(schedule), cookie});
        return ozra::sOk;
    }

private:
    ozra::intrusive_ptr<Scheduler> scheduler_;
    ozra::intrusive_ptr<product::IScheduledTaskCallback> callback_;
};

ozra::result_t Scheduler::Register(product::IScheduledTaskCallback* callback,
                                   product::IScheduleController** controller) {
    *controller = ozra::MakeObject<Controller>(this, callback).Detach();
    return ozra::sOk;
}

std::vector<ozra::result_t> Scheduler::RunDue(uint64_t now) {
    std::vector<std::pair<ozra::intrusive_ptr<product::IScheduledTaskCallback>, uint32_t>> due;
    std::unique_lock lock(mutex_);
    // Due entries leave the queue before they run, so each runs once. With now at 100, times 90
    // and 100 are due and 101 stays. The references in the copy keep callbacks alive if their
    // controller goes meanwhile.
    std::erase_if(pending_, [&](const Pending& pending) {
        if (pending.schedule.executeTime > now) {
            return false;
        }
        due.emplace_back(pending.callback, pending.cookie);
        return true;
    });
    lock.unlock();

    std::vector<ozra::result_t> results;
    for (const auto& [callback, cookie] : due) {
        results.push_back(callback->ProcessSchedule(cookie));
    }
    return results;
}

std::vector<Scheduler::Pending> Scheduler::PendingSchedules() const {
    const std::lock_guard lock(mutex_);
    return pending_;
}

ozra::result_t StopNotifier::Register(product::IGoingToStopListener* listener) {
    const std::lock_guard lock(mutex_);
    listeners_.emplace_back(listener);
    return ozra::sOk;
}

ozra::result_t StopNotifier::Unregister(product::IGoingToStopListener* listener) {
    const std::lock_guard lock(mutex_);
    // Drops every registration of the listener, even if it registered twice.
    return std::erase(listeners_, listener) != 0 ? ozra::sOk : ozra::eNotFound;
}

size_t StopNotifier::ListenerCount() {
    const std::lock_guard lock(mutex_);
    return listeners_.size();
}

void StopNotifier::Notify() {
    std::unique_lock lock(mutex_);
    // The copy holds references too, so a listener unregistered after this point is still told.
    const auto listeners = listeners_;
    lock.unlock();
    for (const auto& listener : listeners) {
        listener->OnGoingToStop();
    }
}

}  // namespace host
