#pragma once

// The task manager in its framework form. Safe to call from any thread.

#include "ozra/object/interfaces.h"
#include "ozra/serialization/anyptr.h"

namespace product {

struct TaskState {
    static constexpr uint32_t kRunning = 1;

    uint32_t state = 0;
    uint32_t detail = 0;
};
static_assert(sizeof(TaskState) == 8);

struct ITask : ozra::IObject {
    virtual ozra::result_t OZRA_CALL GetState(TaskState* state, uint32_t reserved) = 0;
};

struct ITaskProfile : ozra::IObject {
    /// Selects the settings that the task works with.
    static constexpr uint32_t kActualSettings = 4;

    virtual ozra::result_t OZRA_CALL GetTask(ITask** task) = 0;
    OZRA_RESERVED_SLOTS(4, 6)
    /// The settings stay valid while the profile object lives.
    virtual ozra::result_t OZRA_CALL GetSettings(uint32_t which, ozra::anyptr_t* settings, uint32_t* revision,
                                                 uint32_t reserved) = 0;
    OZRA_RESERVED_SLOTS(8, 15)
    /// The value is UTF-8. `eNotFound` when the profile has no such property.
    virtual ozra::result_t OZRA_CALL GetProperty(const ozra::string_t& name, ozra::string_t* value) = 0;
};

struct ITaskManager : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x1dd70f8c;
    /// The instance under which the locator serves it.
    static constexpr uint32_t kPid = 0x580e2de5;

    OZRA_RESERVED_SLOTS(3, 7)
    virtual ozra::result_t OZRA_CALL OpenProfile(const ozra::string_t& name, ITaskProfile** profile) = 0;
};

}  // namespace product

/// The task manager from the locator, or else from the legacy task manager.
[[nodiscard]] ozra::result_t QueryPairOrFallback(ozra::IServiceLocator* locator,
                                                 ozra::intrusive_ptr<product::ITaskManager>& taskManager);
