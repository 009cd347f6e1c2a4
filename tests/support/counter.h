#pragma once

#include <condition_variable>
#include <mutex>

#include "tests/support/patience.h"

namespace test {

/// Counts what happens on other threads.
class Counter {
public:
    void Raise() {
        const std::lock_guard lock(mutex_);
        ++value_;
        changed_.notify_all();
    }

    int Value() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    /// False when the count is still below `value` after `kPatience`.
    [[nodiscard]] bool Reaches(int value) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return value_ >= value; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int value_ = 0;
};

}  // namespace test
