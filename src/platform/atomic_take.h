#pragma once

#include <atomic>

/// Takes a shared pointer out, so that exactly one of several racing threads gets it.
template <class T>
T* AtomicTakePointer(std::atomic<T*>& held) noexcept {
    return held.exchange(nullptr);
}
