#include "host/core/allocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

/// Fills new and freed blocks, so that reading either shows.
constexpr int kGarbage = 0xcd;

}  // namespace

void* Allocator::Allocate(size_t size) {
    const std::lock_guard lock(mutex_);
    if (requestsUntilFailure_ != 0 && --requestsUntilFailure_ == 0) {
        return nullptr;
    }
    void* block = std::malloc(size);
    if (block) {
        blocks_.emplace(std::memset(block, kGarbage, size), size);
    }
    return block;
}

void Allocator::Free(void* block) {
    const std::lock_guard lock(mutex_);
    const auto node = blocks_.extract(block);
    if (!node) {
        std::fputs("The host's allocator was given a block that it does not own.\n", stderr);
        std::abort();
    }
    if (observer_) {
        observer_({static_cast<const uint8_t*>(block), node.mapped()});
    }
    std::fill_n(static_cast<volatile uint8_t*>(block), node.mapped(), kGarbage);
    std::free(block);
}

size_t Allocator::LiveBlocks() const {
    const std::lock_guard lock(mutex_);
    return blocks_.size();
}

size_t Allocator::BlockSize(void* block) const {
    const std::lock_guard lock(mutex_);
    return blocks_.at(block);
}

void Allocator::FailRequest(size_t n) {
    const std::lock_guard lock(mutex_);
    requestsUntilFailure_ = n;
}

bool Allocator::FailurePending() const {
    const std::lock_guard lock(mutex_);
    return requestsUntilFailure_ != 0;
}

void Allocator::ObserveFrees(FreeObserver observer) {
    const std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

}  // namespace host
