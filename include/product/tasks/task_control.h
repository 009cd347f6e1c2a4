#pragma once

// Stopping tasks and asking about them. Safe to call from any thread.

#include "tessel/settings.h"

namespace product {

struct IStopTaskFacade : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xdc095985;

    /// Requests the stop and does not wait. `eProhibited` when stopping this task needs password protection, which
    /// is not enabled; scans, updates and rollbacks can be stopped without it.
    virtual ozra::result_t OZRA_CALL StopTask(void* token, const ozra::string_t& taskName) = 0;
};

/// The task "MDR" is stopped by clearing `enabled`.
struct MdrTaskSettings : TesselRecord<MdrTaskSettings, 0xfeb1e86a, TaskSettingsBase> {
    ozra::bytes_t blob;
    uint8_t enabled = 0;
};
static_assert(sizeof(MdrTaskSettings) == 68);

/// Stops its task when its last reference is released. A failure shows only in the trace.
struct IScopedTaskStopper : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xd65e967a;
};

enum class StopMode : uint32_t {
    kRequest = 0,
    kWait = 1,  ///< The last `Release` returns only when the task is no longer active.
};

struct IScopedTaskStopperFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x33b0cab1;

    virtual ozra::result_t OZRA_CALL CreateScopedTaskStopper(const ozra::wstring_t& taskName, StopMode mode,
                                                             IScopedTaskStopper** stopper) = 0;
};

struct IProfileInfoProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x534bfc10;

    /// The first answer for a name holds for the life of the object.
    virtual ozra::result_t OZRA_CALL GetProfileVisibilityProperty(const ozra::string_t& profileName, bool* visible) = 0;
};

}  // namespace product
