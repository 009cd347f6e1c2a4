#pragma once

#include "ozra/object/interfaces.h"

namespace product {

struct IAsyncTask : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xe8305a5d;

    virtual void OZRA_CALL Run() = 0;
};

/// Runs tasks on the host's threads.
struct IAsyncTaskRunner : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0bad44eb;

    OZRA_RESERVED_SLOTS(3, 5)
    /// Returns at once, and holds a reference on the task until it has run. The module passes 0 for `flags`.
    virtual ozra::result_t OZRA_CALL RunAsync(IAsyncTask* task, uint32_t flags) = 0;
};

}  // namespace product
