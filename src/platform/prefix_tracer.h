#pragma once

#include <string_view>

#include "ozra/object/intrusive_ptr.h"
#include "ozra/trace/tracer.h"

namespace ozra {

/// A tracer whose records all start with `prefix`; `tracer` itself when the prefix is empty.
intrusive_ptr<ITracer> MakePrefixTracer(ITracer* tracer, std::string_view prefix);

}  // namespace ozra
