// Every test program's entry: GoogleMock's, with a watch that ends the program when one test hangs.

#include <gmock/gmock.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/patience.h"

namespace {

/// A thread that hangs cannot be abandoned, so a test that has run for `kTestLimit` ends its whole program as
/// failed, long before the test runner would give up.
class HangWatch : public testing::EmptyTestEventListener {
public:
    HangWatch() : thread_([this] { Watch(); }) {}
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

    ~HangWatch() override {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void OnTestStart(const testing::TestInfo& test) override {
        {
            const std::lock_guard lock(mutex_);
            name_ = std::string(test.test_suite_name()) + '.' + test.name();
            deadline_ = Clock::now() + test::kTestLimit;
        }
        changed_.notify_all();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        {
            const std::lock_guard lock(mutex_);
            deadline_.reset();
        }
        changed_.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;

    void Watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (!deadline_) {
                changed_.wait(lock);
            } else if (changed_.wait_until(lock, *deadline_) == std::cv_status::timeout && deadline_ &&
                       Clock::now() >= *deadline_) {
                std::fflush(stdout);
                const std::string message = name_ + " has run for " + std::to_string(test::kTestLimit.count()) +
                                            " s without ending: it hangs, so the program ends here\n";
                std::fputs(message.c_str(), stderr);
                std::fflush(stderr);
                // Not `exit`: the threads that hang may hold what the runtime's exit would wait for.
                ::TerminateProcess(::GetCurrentProcess(), EXIT_FAILURE);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::string name_;
    std::optional<Clock::time_point> deadline_;
    std::thread thread_;
};

/// A shuffled round that fails names its seed, with which the same order comes again.
class SeedNote : public testing::EmptyTestEventListener {
public:
    void OnTestIterationEnd(const testing::UnitTest& unit, int iteration) override {
        if (GTEST_FLAG_GET(shuffle) && unit.Failed()) {
            std::printf("Round %d ran the tests in the order of --gtest_random_seed=%d\n", iteration + 1,
                        unit.random_seed());
            std::fflush(stdout);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    HangWatch watch;
    SeedNote seedNote;
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(&watch);
    listeners.Append(&seedNote);
    const int result = RUN_ALL_TESTS();
    listeners.Release(&seedNote);
    listeners.Release(&watch);
    return result;
}
