#pragma once

#include "ozra/exception.h"

/// As `OZRA_CHECK_RESULT`, with `text` (one or more items joined by `<<`) added to the exception's message.
#define OZRA_CHECK_RESULT_WITH(expression, text)                                                                \
    do {                                                                                                        \
        if (const ::ozra::result_t ozraResult = (expression); ::ozra::Failed(ozraResult)) {                     \
            throw ::ozra::CheckResultFailedException(OZRA_HERE, ::ozra::kExpressionFailed, ozraResult) << text; \
        }                                                                                                       \
    } while (false)
