#include "tests/support/freed_heap.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ozra/system/windows.h"
#include "tests/support/imports.h"

// A process-wide watch cannot replace the C++ runtime's `operator delete` for the module: a replacement in a program
// reaches only that program's own calls. So the watch takes over, in the import tables of the program, of the C++
// runtime and of the module, the calls that every heap free ends in: `free` (where `operator delete` ends, in each of
// its forms but the aligned ones), `_aligned_free` (where the aligned forms end), `realloc`, `HeapFree` and
// `LocalFree`. Nothing here allocates: the observers' list is a fixed array under a slim lock, and a thread's
// "unseen" mark sits in a TLS slot.

namespace test {
namespace {

using FreeCall = void(__cdecl*)(void*);
using MallocCall = void*(__cdecl*)(size_t);
using ReallocCall = void*(__cdecl*)(void*, size_t);
using HeapFreeCall = BOOL(WINAPI*)(HANDLE, DWORD, void*);
using LocalFreeCall = HLOCAL(WINAPI*)(HLOCAL);

constexpr size_t kMostObservers = 8;

SRWLOCK observersLock = SRWLOCK_INIT;
std::array<const HeapFrees::Observer*, kMostObservers> observers{};
std::atomic<int> observerCount = 0;
const DWORD unseenSlot = ::TlsAlloc();

HMODULE Runtime() {
    return ::GetModuleHandleW(L"msvcrt.dll");
}
HMODULE Kernel() {
    return ::GetModuleHandleW(L"kernel32.dll");
}
const FreeCall systemFree = ozra::FindExport<FreeCall>(Runtime(), "free");
const FreeCall systemAlignedFree = ozra::FindExport<FreeCall>(Runtime(), "_aligned_free");
const MallocCall systemMalloc = ozra::FindExport<MallocCall>(Runtime(), "malloc");
const ReallocCall systemRealloc = ozra::FindExport<ReallocCall>(Runtime(), "realloc");
const HeapFreeCall systemHeapFree = ozra::FindExport<HeapFreeCall>(Kernel(), "HeapFree");
const LocalFreeCall systemLocalFree = ozra::FindExport<LocalFreeCall>(Kernel(), "LocalFree");

bool Unseen() {
    return ::TlsGetValue(unseenSlot) != nullptr;
}
void SetUnseen(bool unseen) {
    ::TlsSetValue(unseenSlot, unseen ? reinterpret_cast<void*>(1) : nullptr);
}

/// Shows a block that is about to be freed. The caller's last error and errno stay as they were, since a free may
/// come between a failed call and the look at why.
template <class Measure>
void Show(const void* block, Measure measure) {
    if (!block || observerCount.load(std::memory_order_acquire) == 0) {
        return;
    }
    const DWORD lastError = ::GetLastError();
    const int error = errno;
    if (!Unseen()) {
        SetUnseen(true);
        const size_t size = measure();
        if (size != 0 && size != static_cast<size_t>(-1)) {
            const std::span bytes(static_cast<const uint8_t*>(block), size);
            ::AcquireSRWLockShared(&observersLock);
            for (const HeapFrees::Observer* observer : observers) {
                if (observer) {
                    (*observer)(bytes);
                }
            }
            ::ReleaseSRWLockShared(&observersLock);
        }
        SetUnseen(false);
    }
    errno = error;
    ::SetLastError(lastError);
}

void __cdecl WatchedFree(void* block) {
    Show(block, [&] { return _msize(block); });
    systemFree(block);
}

// A block that a resize keeps in place gives back its tail, and one that it moves is freed whole, neither of them
// wiped. While someone watches, every resize moves, as the runtime is free to do, so that the old block shows.
void* __cdecl WatchedRealloc(void* block, size_t size) {
    if (!block || observerCount.load(std::memory_order_acquire) == 0) {
        return systemRealloc(block, size);
    }
    if (size == 0) {
        WatchedFree(block);
        return nullptr;
    }
    void* const moved = systemMalloc(size);
    if (moved) {
        std::memcpy(moved, block, std::min(size, _msize(block)));
        WatchedFree(block);
    }
    return moved;
}

// The runtime cuts an aligned block out of an ordinary one and keeps the start of that one in the pointer-aligned
// word below the aligned address.
size_t AlignedSize(const void* block) {
    const auto below = (reinterpret_cast<uintptr_t>(block) - sizeof(void*)) & ~(sizeof(void*) - 1);
    auto* const start = *reinterpret_cast<uint8_t* const*>(below);
    const auto offset = static_cast<size_t>(static_cast<const uint8_t*>(block) - start);
    const size_t whole = _msize(start);
    return offset < whole ? whole - offset : 0;
}

void __cdecl WatchedAlignedFree(void* block) {
    Show(block, [&] { return AlignedSize(block); });
    systemAlignedFree(block);
}

BOOL WINAPI WatchedHeapFree(HANDLE heap, DWORD flags, void* block) {
    Show(block, [&] { return ::HeapSize(heap, 0, block); });
    return systemHeapFree(heap, flags, block);
}

HLOCAL WINAPI WatchedLocalFree(HLOCAL memory) {
    void* block = memory ? ::LocalLock(memory) : nullptr;
    Show(block, [&] { return ::LocalSize(memory); });
    if (block) {
        ::LocalUnlock(memory);
    }
    return systemLocalFree(memory);
}

void RedirectFrees() {
    RedirectImports(reinterpret_cast<const void*>(systemFree), reinterpret_cast<void*>(&WatchedFree));
    RedirectImports(reinterpret_cast<const void*>(systemAlignedFree), reinterpret_cast<void*>(&WatchedAlignedFree));
    RedirectImports(reinterpret_cast<const void*>(systemRealloc), reinterpret_cast<void*>(&WatchedRealloc));
    RedirectImports(reinterpret_cast<const void*>(systemHeapFree), reinterpret_cast<void*>(&WatchedHeapFree));
    RedirectImports(reinterpret_cast<const void*>(systemLocalFree), reinterpret_cast<void*>(&WatchedLocalFree));
}

}  // namespace

HeapFrees::HeapFrees(Observer observer) : observer_(std::move(observer)) {
    ::AcquireSRWLockExclusive(&observersLock);
    RedirectFrees();
    auto* const free = std::find(observers.begin(), observers.end(), nullptr);
    if (free == observers.end()) {
        std::fputs("Too many heap watches at once.\n", stderr);
        std::abort();
    }
    *free = &observer_;
    ++observerCount;
    ::ReleaseSRWLockExclusive(&observersLock);
}

HeapFrees::~HeapFrees() {
    ::AcquireSRWLockExclusive(&observersLock);
    *std::find(observers.begin(), observers.end(), &observer_) = nullptr;
    --observerCount;
    ::ReleaseSRWLockExclusive(&observersLock);
}

UnseenFrees::UnseenFrees() : outer_(!Unseen()) {
    SetUnseen(true);
}

UnseenFrees::~UnseenFrees() {
    if (outer_) {
        SetUnseen(false);
    }
}

}  // namespace test
