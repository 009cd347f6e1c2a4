#pragma once

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "ozra/result.h"

namespace host {

/// The heart of a service that only has to remember what it was given. Safe to use from any thread.
template <class Item>
class CallLog {
public:
    /// What has come since the last call, in order.
    std::vector<Item> Take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(items_, {});
    }
    /// What the service answers from now on; with a failure it keeps nothing.
    void AnswerWith(ozra::result_t result) { answer_ = result; }

protected:
    ozra::result_t Keep(Item item) {
        const ozra::result_t answer = answer_;
        if (ozra::Succeeded(answer)) {
            const std::lock_guard lock(mutex_);
            items_.push_back(std::move(item));
        }
        return answer;
    }

private:
    std::mutex mutex_;
    std::vector<Item> items_;
    std::atomic<ozra::result_t> answer_ = ozra::sOk;
};

}  // namespace host
