#pragma once

#include <cstddef>
#include <mutex>
#include <set>

#include "ozra/system/windows.h"

namespace test {

/// While one lives, sees each handle that the test program or the module closes with `CloseHandle`, so that a
/// stand-in that gives out a handle can count on its being closed. One at a time.
class ClosedHandles {
public:
    ClosedHandles();
    ClosedHandles(const ClosedHandles&) = delete;
    ClosedHandles& operator=(const ClosedHandles&) = delete;
    ~ClosedHandles();

    /// A handle that a stand-in gave to the code under test, which is to close it.
    void Given(HANDLE handle);
    /// How many of those given are not closed yet.
    size_t Open() const;

private:
    friend BOOL WINAPI WatchedCloseHandle(HANDLE handle);

    mutable std::mutex mutex_;
    std::set<HANDLE> given_;
};

}  // namespace test
