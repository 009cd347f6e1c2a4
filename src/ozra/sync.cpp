#include "ozra/system/sync.h"

#include "ozra/exception.h"

namespace ozra {
namespace {

constexpr uint32_t kSpinCount = 4000;
constexpr uint32_t kHeld = 1;

result_t CreateEmptySemaphore(ScopedHandle& semaphore) noexcept {
    semaphore.reset(::CreateSemaphoreW(nullptr, 0, MAXLONG, nullptr));
    return semaphore ? sOk : ResultFromLastError();
}

}  // namespace

result_t WaitEvent(HANDLE handle) noexcept {
    switch (::WaitForSingleObjectEx(handle, INFINITE, FALSE)) {
        case WAIT_OBJECT_0:
            return sOk;
        case WAIT_ABANDONED:
            return eWaitAbandoned;
        default:
            return ResultFromLastError();
    }
}

void SpinLockWord::lock() noexcept {
    for (uint32_t tries = 0; tries < kSpinCount; ++tries) {
        if (value_.exchange(kHeld) != kHeld) {
            return;
        }
    }
    do {
        ::Sleep(1);
    } while (value_.exchange(kHeld) == kHeld);
}

namespace sync {

result_t SharedLock::Init() noexcept {
    owner_ = kNoOwner;
    {
        const Hold hold(guard_);
        waitingReaders_ = waitingWriters_ = 0;
        state_ = 0;
    }

    ScopedHandle readerSemaphore;
    OZRA_RETURN_IF_FAILED(CreateEmptySemaphore(readerSemaphore));
    OZRA_RETURN_IF_FAILED(CreateEmptySemaphore(writerSemaphore_));
    readerSemaphore_ = std::move(readerSemaphore);
    return sOk;
}

void SharedLock::EnterShared() {
    {
        const Hold hold(guard_);
        if (state_ >= 0 && waitingWriters_ == 0) {
            ++state_;
            return;
        }
        ++waitingReaders_;
    }
    WaitForTurn(readerSemaphore_);
}

void SharedLock::Enter() {
    Hold hold(guard_);
    if (state_ == 0) {
        state_ = kHeldByWriter;
        hold.Unlock();
    } else {
        if (++waitingWriters_ == 1 && state_ > 0) {
            owner_ = ::GetCurrentThreadId();
        }
        hold.Unlock();
        WaitForTurn(writerSemaphore_);
    }
    owner_ = ::GetCurrentThreadId();
}

void SharedLock::WaitForTurn(const ScopedHandle& semaphore) const {
    if (const result_t result = WaitEvent(semaphore.get()); Failed(result)) {
        throw ResultCodeException(OZRA_HERE, kExpressionFailed, result);
    }
}

// The lock is handed over before the semaphore is released, so a woken thread need not look again.
result_t SharedLock::Leave() noexcept {
    HANDLE semaphore = nullptr;
    LONG admitted = 0;
    {
        const Hold hold(guard_);
        if (state_ <= 0) {
            owner_ = kNoOwner;
            ++state_;
        } else {
            --state_;
        }
        if (state_ == 0 && waitingWriters_ > 0) {
            --waitingWriters_;
            state_ = kHeldByWriter;
            admitted = 1;
            semaphore = writerSemaphore_.get();
        } else if (state_ == 0 && waitingReaders_ > 0) {
            admitted = state_ = static_cast<int32_t>(std::exchange(waitingReaders_, 0));
            semaphore = readerSemaphore_.get();
        }
    }
    if (semaphore) {
        ::ReleaseSemaphore(semaphore, admitted, nullptr);
    }
    return sOk;
}

result_t Event::Create(bool autoReset) noexcept {
    handle_.reset(::CreateEventA(nullptr, !autoReset, FALSE, nullptr));
    return handle_ ? sOk : ResultFromLastError();
}

result_t Event::Set() noexcept {
    return ::SetEvent(handle_.get()) ? sOk : ResultFromLastError();
}

}  // namespace sync
}  // namespace ozra
