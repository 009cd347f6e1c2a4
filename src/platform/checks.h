#pragma once

// Further forms of the checks in ozra/exception.h and ozra/trace/trace.h.

#include "ozra/exception.h"
#include "ozra/trace/trace.h"

namespace ozra::detail {

template <class... Parts>
void CheckResultWithMessage(const char* file, uint32_t line, result_t result, const Parts&... message) {
    if (Failed(result)) {
        throw(CheckResultFailedException(file, line, kExpressionFailed, result) << ... << message);
    }
}

}  // namespace ozra::detail

/// As `OZRA_CHECK_RESULT`, with the remaining arguments as the exception's message for display.
#define OZRA_CHECK_RESULT_MSG(expression, ...) \
    ::ozra::detail::CheckResultWithMessage(OZRA_HERE, (expression), __VA_ARGS__)

/// As `OZRA_CHECK_RESULT`, for a Tessel code.
#define OZRA_CHECK_TESSEL(expression) OZRA_CHECK_RESULT(::ozra::ResultFromTessel(expression))

/// Unless `expression` holds, throws `WindowsErrorException` with its text and the thread's last error. A further
/// argument becomes the message for display.
#define CHECK_WINDOWS_CALL(expression, ...)                                                                   \
    do {                                                                                                      \
        if (!(expression)) {                                                                                  \
            const ::ozra::result_t ozraResult = ::ozra::ResultFromLastError();                                \
            throw ::windows_helpers::WindowsErrorException(OZRA_HERE, #expression, ozraResult) __VA_OPT__(<<) \
                __VA_ARGS__;                                                                                  \
        }                                                                                                     \
    } while (false)

// For steps that traces know by a fixed `text` in place of their spelling in the code.

#define OZRA_TRACE_IF_FAILED_AS(tracer, text, expression) \
    ::ozra::trace::detail::TraceIfFailed(::std::to_address(tracer), OZRA_HERE, text, (expression))

/// As `OZRA_TRACE_IF_FAILED_AS`, for a step whose line names the `condition` that failed in place of the usual one.
#define OZRA_TRACE_IF_FAILED_WITH(tracer, text, condition, expression) \
    ::ozra::trace::detail::TraceIfFailed(::std::to_address(tracer), OZRA_HERE, text, (expression), condition)

#define OZRA_TRACE_IF_FALSE_AS(tracer, text, condition) \
    ::ozra::trace::detail::TraceIfFalse(::std::to_address(tracer), OZRA_HERE, text, static_cast<bool>(condition))

#define OZRA_CHECK_SYSTEM_AS(text, condition) ((condition) ? void() : ::ozra::detail::ThrowSystemError(text))
