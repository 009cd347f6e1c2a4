#pragma once

#include "ozra/trace/trace.h"
#include "ozra/types/string.h"

namespace product {

/// The identity of a protection task, which comes with each of its events and requests.
struct TaskDescriptor {
    ozra::wstring_t name;
    ozra::wstring_t type;
    uint32_t sessionId = 0;
};
static_assert(sizeof(TaskDescriptor) == 68 && offsetof(TaskDescriptor, sessionId) == 64);

/// Writes to a trace record or a `TextWriter`.
template <class Stream>
Stream& WriteTaskDescriptor(Stream& stream, const TaskDescriptor& task) {
    return stream << "{name = " << task.name.view() << ", type = " << task.type.view()
                  << ", sessionId = " << task.sessionId << "}";
}

inline ozra::trace::TraceRecordStream& operator<<(ozra::trace::TraceRecordStream& stream, const TaskDescriptor& task) {
    return WriteTaskDescriptor(stream, task);
}

}  // namespace product
