#include "tests/support/closed_handles.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tests/support/imports.h"

namespace test {
namespace {

using CloseCall = BOOL(WINAPI*)(HANDLE);

const CloseCall systemClose = ozra::FindExport<CloseCall>(::GetModuleHandleW(L"kernel32.dll"), "CloseHandle");
std::atomic<ClosedHandles*> watch = nullptr;

}  // namespace

BOOL WINAPI WatchedCloseHandle(HANDLE handle) {
    // The handle may be given out again once it is closed, so it leaves the list first.
    if (ClosedHandles* const handles = watch.load()) {
        const DWORD error = ::GetLastError();
        {
            const std::lock_guard lock(handles->mutex_);
            handles->given_.erase(handle);
        }
        ::SetLastError(error);
    }
    return systemClose(handle);
}

ClosedHandles::ClosedHandles() {
    RedirectImports(reinterpret_cast<const void*>(systemClose), reinterpret_cast<void*>(&WatchedCloseHandle));
    if (watch.exchange(this)) {
        std::fputs("Only one watch of closed handles at a time.\n", stderr);
        std::abort();
    }
}

ClosedHandles::~ClosedHandles() {
    watch = nullptr;
}

void ClosedHandles::Given(HANDLE handle) {
    const std::lock_guard lock(mutex_);
    given_.insert(handle);
}

size_t ClosedHandles::Open() const {
    const std::lock_guard lock(mutex_);
    return given_.size();
}

}  // namespace test
