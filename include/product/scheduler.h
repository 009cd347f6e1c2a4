#pragma once

// The host's scheduler, and its notice that the product is about to stop.

#include "ozra/serialization/anyptr.h"

namespace product {

/// When to run something. The defaults say "once, at `executeTime`".
struct Schedule {
    static constexpr ozra::serid_t kSerId = 0x5aaf69c8;

    uint64_t reserved = 0;
    uint32_t mode = 9;
    uint32_t interval = 1;
    uint32_t delay = 0;
    uint64_t timeOfDay = 0;
    uint8_t weekDays = 0x7f;
    uint32_t monthDays = 0x7fffffff;
    uint64_t notBefore = 0;
    uint64_t notAfter = 0;
    uint32_t runCount = 1;
    uint64_t executeTime = 0;  ///< UTC file time.
};
static_assert(sizeof(Schedule) == 72 && offsetof(Schedule, mode) == 8 && offsetof(Schedule, timeOfDay) == 24 &&
              offsetof(Schedule, monthDays) == 36 && offsetof(Schedule, runCount) == 56 &&
              offsetof(Schedule, executeTime) == 64);

struct IScheduledTaskCallback : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x34fb3221;

    /// Called on the scheduler's thread.
    virtual ozra::result_t OZRA_CALL ProcessSchedule(uint32_t cookie) = 0;
};

/// Keeps a callback registered. Its last release ends every pending schedule and lets go of the callback.
struct IScheduleController : ozra::IObject {
    OZRA_RESERVED_SLOTS(3, 3)
    /// Has the callback called with `cookie` at the time of `schedule`, a `Schedule`.
    virtual ozra::result_t OZRA_CALL SetSchedule(const ozra::owned_anyptr_t& schedule, uint32_t cookie) = 0;
};

struct IEventScheduler : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0f2aec11;

    virtual ozra::result_t OZRA_CALL Register(IScheduledTaskCallback* callback, IScheduleController** controller) = 0;
};

struct IGoingToStopListener : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x3483e482;

    virtual void OZRA_CALL OnGoingToStop() = 0;
};

struct IGoingToStopNotifier : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x48b02388;

    /// Holds a reference on the listener until it is unregistered.
    virtual ozra::result_t OZRA_CALL Register(IGoingToStopListener* listener) = 0;
    /// A listener may unregister itself while it is being called.
    virtual ozra::result_t OZRA_CALL Unregister(IGoingToStopListener* listener) = 0;
};

}  // namespace product
