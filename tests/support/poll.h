#pragma once

#include "tests/support/patience.h"

namespace test {

/// Asks `done()` until it holds, or for `kPatience`. For what no `Counter` can be told of.
template <class Done>
bool PollUntil(Done done) {
    constexpr DWORD kLimitMs = std::chrono::milliseconds(kPatience).count();
    constexpr DWORD kPauseMs = 10;
    for (DWORD waited = 0; waited < kLimitMs; waited += kPauseMs) {
        if (done()) {
            return true;
        }
        ::Sleep(kPauseMs);
    }
    return false;
}

}  // namespace test
