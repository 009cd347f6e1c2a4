#pragma once

#include "ozra/exception.h"
#include "ozra/trace/trace.h"

// The usual checks, for steps that traces know by a fixed `text` in place of their spelling in the code.

#define TRACE_IF_FAILED_AS(tracer, text, expression) \
    ::ozra::trace::detail::TraceIfFailed(::std::to_address(tracer), OZRA_HERE, text, (expression))

#define TRACE_IF_FALSE_AS(tracer, text, condition) \
    ::ozra::trace::detail::TraceIfFalse(::std::to_address(tracer), OZRA_HERE, text, (condition))

#define CHECK_SYSTEM_AS(text, condition) ((condition) ? void() : ::ozra::detail::ThrowSystemError(text))
