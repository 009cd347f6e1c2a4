#pragma once

#include "ozra/exception.h"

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
