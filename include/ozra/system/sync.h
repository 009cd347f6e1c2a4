#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "ozra/system/scoped_handle.h"

namespace ozra {

/// Waits without a time limit and without being alertable. An abandoned mutex gives `eWaitAbandoned`.
[[nodiscard]] result_t WaitEvent(HANDLE handle) noexcept;

/// Holds a lock word for its lifetime: spins at first, then sleeps between tries. Not re-entrant.
class SpinLock {
public:
    using Word = std::atomic<uint32_t>;

    explicit SpinLock(Word& word) noexcept;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;
    ~SpinLock() { word_.exchange(0); }

private:
    Word& word_;
};

/// A process-wide value that its first user computes under a spin lock. When that throws, the next user tries again.
/// Declare it `constinit`.
template <class T>
class OnceValue {
public:
    template <class Compute>
    const T& Get(Compute compute) {
        const SpinLock lock(word_);
        if (!value_) {
            value_.emplace(compute());
        }
        return *value_;
    }

private:
    SpinLock::Word word_{0};
    std::optional<T> value_;
};

namespace sync {

/// Re-entrant. Hold it with `std::lock_guard` or `std::unique_lock`.
class CriticalSection {
public:
    CriticalSection() noexcept { ::InitializeCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { ::DeleteCriticalSection(&section_); }

    void lock() noexcept { ::EnterCriticalSection(&section_); }
    void unlock() noexcept { ::LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

/// A reader-writer lock that prefers writers: new readers queue behind a waiting writer. Not re-entrant.
/// Call `Init` first, then hold it with `std::shared_lock` or `std::lock_guard`.
class SharedLock {
public:
    [[nodiscard]] result_t Init() noexcept;

    /// Both throw `ResultCodeException` when the wait fails.
    void lock_shared();
    void lock();

    result_t unlock() noexcept;
    void unlock_shared() noexcept { unlock(); }

private:
    static constexpr uint32_t kNoOwner = 0xffffffff;
    static constexpr int32_t kHeldByWriter = -1;

    CriticalSection guard_;
    ScopedHandle readerSemaphore_;
    ScopedHandle writerSemaphore_;
    uint32_t waitingReaders_ = 0;
    uint32_t waitingWriters_ = 0;
    int32_t state_ = 0;  ///< The number of readers inside, or `kHeldByWriter`.
    std::atomic<uint32_t> owner_ = kNoOwner;
};

/// An unnamed event, initially clear. Wait for it with `WaitEvent(event.get())`.
class Event {
public:
    [[nodiscard]] result_t Create(bool autoReset) noexcept;
    result_t Set() noexcept;
    HANDLE get() const noexcept { return handle_.get(); }

private:
    ScopedHandle handle_;
};

}  // namespace sync
}  // namespace ozra
