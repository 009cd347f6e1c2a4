#pragma once

#include <gtest/gtest.h>

#include <future>

#include "tests/support/patience.h"

namespace test {

/// Holds work half way, so that a test can see what other threads may do meanwhile: whoever passes it waits until the
/// test opens it.
class Gate {
public:
    /// Waits until the gate is open. When it is still shut after `kPatience`, fails the test, lets the caller through
    /// and says so.
    bool Pass() const {
        const bool open = opened_.wait_for(kPatience) == std::future_status::ready;
        EXPECT_TRUE(open) << "the gate stayed shut";
        return open;
    }
    /// Lets everyone through, now and from now on. Once only.
    void Open() { open_.set_value(); }

private:
    std::promise<void> open_;
    std::shared_future<void> opened_ = open_.get_future().share();
};

}  // namespace test
