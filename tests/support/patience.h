#pragma once

#include <chrono>
#include <future>

#include "ozra/system/windows.h"

namespace test {

/// How long a test waits for what a working module does at once: far longer than a busy, emulated machine needs,
/// and far shorter than the test runner's own limit, so that a hang fails the test that meets it.
inline constexpr std::chrono::seconds kPatience{30};
/// How long one test may run in all before its program ends as failed. Meant for what no wait of the test can
/// limit: a thread that it joins, or a wait inside the module.
inline constexpr std::chrono::seconds kTestLimit = 4 * kPatience;

/// Whether `future` is ready within `kPatience`.
template <class T>
[[nodiscard]] bool Ready(const std::future<T>& future) {
    return future.wait_for(kPatience) == std::future_status::ready;
}

/// Whether `handle` (an event, a process, a thread) is signalled within `kPatience`.
[[nodiscard]] inline bool Signalled(HANDLE handle) {
    return ::WaitForSingleObject(handle, std::chrono::milliseconds(kPatience).count()) == WAIT_OBJECT_0;
}

}  // namespace test
