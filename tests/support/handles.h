#pragma once

#include <cstddef>
#include <cstdint>

#include "ozra/system/windows.h"

namespace test {

/// The handles that the process has open. Wine has no count of them, so each possible value is tried.
inline size_t OpenHandles() {
    size_t count = 0;
    for (uintptr_t value = 4; value < 4096; value += 4) {
        DWORD flags = 0;
        count += ::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return count;
}

}  // namespace test
