#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "ozra/object/object.h"
#include "product/scheduler.h"

namespace host {

/// Has no thread of its own: whoever calls `RunDue` lends it one.
class Scheduler : public ozra::Implements<product::IEventScheduler> {
public:
    struct Pending {
        product::IScheduledTaskCallback* callback;
        product::Schedule schedule;
        uint32_t cookie;
    };

    ozra::result_t OZRA_CALL Register(product::IScheduledTaskCallback* callback,
                                      product::IScheduleController** controller) override;

    /// Calls back each schedule whose time has come by `now`, a file time, and returns the callbacks' results.
    std::vector<ozra::result_t> RunDue(uint64_t now);
    std::vector<Pending> PendingSchedules() const;
    /// What `SetSchedule` answers from now on; with a failure it sets nothing.
    void AnswerWith(ozra::result_t result) { answer_ = result; }

private:
    class Controller;

    mutable std::mutex mutex_;
    std::vector<Pending> pending_;
    std::atomic<ozra::result_t> answer_ = ozra::sOk;
};

class StopNotifier : public ozra::Implements<product::IGoingToStopNotifier> {
public:
    ozra::result_t OZRA_CALL Register(product::IGoingToStopListener* listener) override;
    ozra::result_t OZRA_CALL Unregister(product::IGoingToStopListener* listener) override;

    /// Tells every listener that the product is going to stop.
    void Notify();
    size_t ListenerCount();

private:
    std::mutex mutex_;
    std::vector<ozra::intrusive_ptr<product::IGoingToStopListener>> listeners_;
};

}  // namespace host
