#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <span>

#include "ozra/object/object.h"

namespace host {

/// Knows its live blocks, and can be told to fail. Freeing a block that it does not know ends the process.
class Allocator : public ozra::Implements<ozra::IAllocator> {
public:
    using FreeObserver = std::function<void(std::span<const uint8_t> block)>;

    void* OZRA_CALL Allocate(size_t size) override;
    void OZRA_CALL Free(void* block) override;

    size_t LiveBlocks() const;
    size_t BlockSize(void* block) const;
    /// Fails the n-th request from now, once; 1 is the next one, 0 none.
    void FailRequest(size_t n);
    /// Whether the request named by `FailRequest` is still to come.
    bool FailurePending() const;
    /// Shows each block to `observer` just before it is freed.
    void ObserveFrees(FreeObserver observer);

private:
    mutable std::mutex mutex_;
    std::map<void*, size_t> blocks_;
    size_t requestsUntilFailure_ = 0;
    FreeObserver observer_;
};

}  // namespace host
