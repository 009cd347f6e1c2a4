#pragma once

#include "ozra/serialization/anyptr.h"
#include "product/task_descriptor.h"

namespace product {

/// Where protection tasks publish their events. Safe to call from any thread.
struct IEventSink : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x2ef12f6e;

    /// Hands the event to the processors of the task's type and then to the catch-all processor, all on the caller's
    /// thread. What a processor cannot handle is traced and is no failure of this call.
    virtual ozra::result_t OZRA_CALL Publish(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) = 0;
};

/// Handles events, which are valid during the call only. It is called from several threads at once.
struct ITaskEventProcessor : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x64c4d9ef;

    virtual ozra::result_t OZRA_CALL Process(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) = 0;
};

/// The service that gets every published event, whatever its task.
struct CatchAllEventProcessor : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0e6f4b6f;

    virtual ozra::result_t OZRA_CALL Process(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) = 0;
};

}  // namespace product
