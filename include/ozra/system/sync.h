#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "ozra/system/scoped_handle.h"
#include "ozra/system/thread_annotations.h"

namespace ozra {

/// Waits without a time limit and without being alertable. An abandoned mutex gives `eWaitAbandoned`.
[[nodiscard]] result_t WaitEvent(HANDLE handle) noexcept;

namespace sync {

/// Holds a lock from its construction to its end, or until it lets go earlier.
template <class Lockable>
class OZRA_SCOPED_CAPABILITY Hold {
public:
    explicit Hold(Lockable& lock) OZRA_ACQUIRE(lock) : lock_(lock) { lock_.lock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() OZRA_RELEASE() {
        if (held_) {
            lock_.unlock();
        }
    }

    void Unlock() OZRA_RELEASE() {
        held_ = false;
        lock_.unlock();
    }

private:
    Lockable& lock_;
    bool held_ = true;
};

/// Holds a reader-writer lock shared from its construction to its end.
template <class Lockable>
class OZRA_SCOPED_CAPABILITY HoldShared {
public:
    explicit HoldShared(Lockable& lock) OZRA_ACQUIRE_SHARED(lock) : lock_(lock) { lock_.lock_shared(); }
    HoldShared(const HoldShared&) = delete;
    HoldShared& operator=(const HoldShared&) = delete;
    ~HoldShared() OZRA_RELEASE() { lock_.unlock_shared(); }

private:
    Lockable& lock_;
};

}  // namespace sync

/// A lock word: spins at first, then sleeps between tries. Not re-entrant. It needs no constructor to run, so it can
/// guard what a process shares before any code of the module has run.
class OZRA_CAPABILITY("spin lock") SpinLockWord {
public:
    constexpr SpinLockWord() noexcept = default;
    SpinLockWord(const SpinLockWord&) = delete;
    SpinLockWord& operator=(const SpinLockWord&) = delete;

    void lock() noexcept OZRA_ACQUIRE();
    void unlock() noexcept OZRA_RELEASE() { value_.exchange(0); }

private:
    std::atomic<uint32_t> value_{0};
};

/// Holds a lock word for its lifetime.
using SpinLock = sync::Hold<SpinLockWord>;

/// A process-wide value that its first user computes under a spin lock. When that throws, the next user tries again.
/// Declare it `constinit`.
template <class T>
class OnceValue {
public:
    template <class Compute>
    const T& Get(Compute compute) OZRA_EXCLUDES(word_) {
        const SpinLock lock(word_);
        if (!value_) {
            value_.emplace(compute());
        }
        return *value_;
    }

private:
    SpinLockWord word_;
    std::optional<T> value_ OZRA_GUARDED_BY(word_);
};

namespace sync {

/// Re-entrant. Hold it with `Hold`.
class OZRA_CAPABILITY("critical section") CriticalSection {
public:
    CriticalSection() noexcept { ::InitializeCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { ::DeleteCriticalSection(&section_); }

    void lock() noexcept OZRA_ACQUIRE() { ::EnterCriticalSection(&section_); }
    void unlock() noexcept OZRA_RELEASE() { ::LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

/// A reader-writer lock that prefers writers: new readers queue behind a waiting writer. Not re-entrant.
/// Call `Init` first, then hold it with `HoldShared` or `Hold`.
class OZRA_CAPABILITY("shared lock") SharedLock {
public:
    [[nodiscard]] result_t Init() noexcept;

    /// Both throw `ResultCodeException` when the wait fails.
    void lock_shared() OZRA_ACQUIRE_SHARED() { EnterShared(); }
    void lock() OZRA_ACQUIRE() { Enter(); }

    result_t unlock() noexcept OZRA_RELEASE() { return Leave(); }
    void unlock_shared() noexcept OZRA_RELEASE_SHARED() { Leave(); }

private:
    // The analysis takes a lock's own lock and unlock on trust and does not look inside, so their work is done in
    // these, where it checks the use of `guard_`.
    void EnterShared() OZRA_EXCLUDES(guard_);
    void Enter() OZRA_EXCLUDES(guard_);
    result_t Leave() noexcept OZRA_EXCLUDES(guard_);
    /// A thread that queues waits outside `guard_`, so that the thread that lets it in can take it.
    void WaitForTurn(const ScopedHandle& semaphore) const OZRA_EXCLUDES(guard_);

    static constexpr uint32_t kNoOwner = 0xffffffff;
    static constexpr int32_t kHeldByWriter = -1;

    CriticalSection guard_;
    ScopedHandle readerSemaphore_;
    ScopedHandle writerSemaphore_;
    uint32_t waitingReaders_ OZRA_GUARDED_BY(guard_) = 0;
    uint32_t waitingWriters_ OZRA_GUARDED_BY(guard_) = 0;
    int32_t state_ OZRA_GUARDED_BY(guard_) = 0;  ///< The number of readers inside, or `kHeldByWriter`.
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
