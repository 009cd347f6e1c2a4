#pragma once

#include "ozra/system/windows.h"

namespace test {

/// Asks `done()` until it holds, or for far longer than a busy machine needs. For what no `Counter` can be told of.
template <class Done>
bool PollUntil(Done done) {
    constexpr DWORD kLimitMs = 60'000;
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
