#pragma once

// Lets `std::setw` and `std::setprecision` act on a trace stream. Apart from trace.h because of what it includes.

#include <iomanip>
#include <ostream>

#include "ozra/trace/trace.h"

namespace ozra::trace {

// The standard manipulators are opaque: applying one to a stream is the only way to learn its value.
inline TraceRecordStream& operator<<(TraceRecordStream& stream, decltype(std::setw(0)) manipulator) {
    std::ostream probe(nullptr);
    stream.SetWidth((probe << manipulator).width());
    return stream;
}

inline TraceRecordStream& operator<<(TraceRecordStream& stream, decltype(std::setprecision(0)) manipulator) {
    std::ostream probe(nullptr);
    stream.SetPrecision((probe << manipulator).precision());
    return stream;
}

}  // namespace ozra::trace
