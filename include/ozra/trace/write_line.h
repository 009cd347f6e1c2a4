#pragma once

#include "ozra/trace/trace.h"

namespace ozra::trace {

/// One record of all the parts, for a helper that is handed them as arguments.
template <class... Parts>
void WriteLine(ITracer* tracer, TraceLevel level, const Parts&... parts) noexcept {
    if (TraceRecordHolder record; OpenRecord(record, tracer, level)) {
        TraceRecordStream stream(record);
        static_cast<void>((stream << ... << parts));
    }
}

}  // namespace ozra::trace
