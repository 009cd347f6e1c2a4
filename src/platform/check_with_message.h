#pragma once

#include "ozra/exception.h"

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
