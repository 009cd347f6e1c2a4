#include "ozra/system/sync.h"

#include <functional>
#include <shared_mutex>
#include <thread>

#include "tests/support/closed_handles.h"
#include "tests/support/counter.h"
#include "tests/support/host_test.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;

/// Long enough for a running thread to reach the lock and queue there.
constexpr DWORD kSettleMs = 300;

TEST(SharedLock, ReadersShareAndQueueBehindAWaitingWriter) {
    sync::SharedLock lock;
    ASSERT_OK(lock.Init());
    std::atomic<int> turn = 0;
    int writerTurn = 0;
    std::atomic<int> readersInside = 0;

    lock.lock_shared();
    lock.lock_shared();
    test::Counter running;
    std::thread writer([&] {
        running.Raise();
        const std::lock_guard hold(lock);
        writerTurn = ++turn;
    });
    EXPECT_TRUE(running.Reaches(1));
    ::Sleep(kSettleMs);
    const auto read = [&] {
        running.Raise();
        const std::shared_lock hold(lock);
        ++turn;
        // Ends when both queued readers were admitted together.
        ++readersInside;
        EXPECT_TRUE(test::PollUntil([&] { return readersInside == 2; }));
    };
    std::thread first(read);
    std::thread second(read);
    EXPECT_TRUE(running.Reaches(3));
    lock.unlock();
    ::Sleep(kSettleMs);
    EXPECT_EQ(turn, 0);
    lock.unlock();
    for (std::thread* thread : {&writer, &first, &second}) {
        thread->join();
    }
    EXPECT_EQ(writerTurn, 1);
}

void ExpectAFailedWait(const std::function<void()>& enter) {
    try {
        enter();
        ADD_FAILURE() << "the lock was taken";
    } catch (const ResultCodeException& error) {
        EXPECT_RESULT(error.GetResultCode(), eInvalidHandle);
        EXPECT_THAT(error.what(), testing::HasSubstr("): Expression failed. "));
    }
}

// Before `Init` the lock has no semaphores, so a thread that has to queue fails its wait at once. It throws and stays
// counted as waiting: when the holder leaves, the lock is handed to it, and the holder's kind cannot enter again.
TEST(SharedLock, AFailedWaitThrowsAndLeavesTheWaiterCounted) {
    {
        sync::SharedLock lock;
        lock.lock();
        ExpectAFailedWait([&] { lock.lock_shared(); });
        lock.unlock();
        ExpectAFailedWait([&] { lock.lock(); });
    }
    {
        sync::SharedLock lock;
        lock.lock_shared();
        ExpectAFailedWait([&] { lock.lock(); });
        lock.unlock_shared();
        ExpectAFailedWait([&] { lock.lock_shared(); });
    }
}

TEST(OnceValue, IsComputedOnceAndAgainAfterAFailure) {
    OnceValue<int> value;
    EXPECT_THROW(value.Get([]() -> int { throw std::bad_alloc(); }), std::bad_alloc);
    std::atomic<int> computed = 0;
    const auto use = [&] {
        EXPECT_EQ(value.Get([&] {
            ::Sleep(50);
            return ++computed;
        }),
                  1);
    };
    std::thread other(use);
    use();
    other.join();
}

TEST(Waits, ReportTheirOutcome) {
    for (const bool autoReset : {false, true}) {
        sync::Event event;
        ASSERT_OK(event.Create(autoReset));
        ASSERT_OK(event.Set());
        EXPECT_OK(WaitEvent(event.get()));
        EXPECT_EQ(::WaitForSingleObject(event.get(), 0) == WAIT_TIMEOUT, autoReset);
    }
    // Made again, an event closes the handle that it had, and resets as the second creation says.
    test::ClosedHandles closed;
    sync::Event event;
    ASSERT_OK(event.Create(true));
    const HANDLE first = event.get();
    closed.Given(first);
    ASSERT_OK(event.Create(false));
    EXPECT_NE(event.get(), first);
    EXPECT_EQ(closed.Open(), 0U);
    ASSERT_OK(event.Set());
    EXPECT_OK(WaitEvent(event.get()));
    EXPECT_EQ(::WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);

    const ScopedHandle mutex(::CreateMutexW(nullptr, FALSE, nullptr));
    std::thread([&] { EXPECT_OK(WaitEvent(mutex.get())); }).join();
    EXPECT_RESULT(WaitEvent(mutex.get()), eWaitAbandoned);
    EXPECT_RESULT(WaitEvent(nullptr), eInvalidHandle);
}

}  // namespace
