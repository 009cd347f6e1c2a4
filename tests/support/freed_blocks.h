#pragma once

#include <algorithm>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/allocator.h"
#include "ozra/text/string_ops.h"
#include "tests/support/freed_heap.h"

namespace test {

/// Keeps what each block held when it was freed, for as long as it lives: every block that the process frees on
/// its heaps (`HeapFrees`), and those of one of the host's allocators, which overwrites its blocks before they reach
/// the heap. Frees on other threads count too.
class FreedBlocks {
public:
    FreedBlocks() : heap_(std::in_place, [this](std::span<const uint8_t> block) { Keep(block); }) {}
    explicit FreedBlocks(host::Allocator& allocator) : FreedBlocks() {
        allocator_ = &allocator;
        allocator.ObserveFrees([this](std::span<const uint8_t> block) { Keep(block); });
    }
    FreedBlocks(const FreedBlocks&) = delete;
    FreedBlocks& operator=(const FreedBlocks&) = delete;
    ~FreedBlocks() {
        Stop();
        // What it kept would otherwise show to another watch.
        const UnseenFrees unseen;
        blocks_.clear();
    }

    /// Keeps no further blocks, so that the test's own copies of a secret, made to look for it, do not show.
    void Stop() {
        if (allocator_) {
            allocator_->ObserveFrees({});
            allocator_ = nullptr;
        }
        heap_.reset();
    }

    /// Whether a freed block held these bytes, or this text in its own characters.
    bool Held(std::span<const uint8_t> bytes) const {
        const std::lock_guard lock(mutex_);
        return std::ranges::any_of(
            blocks_, [&](const std::vector<uint8_t>& block) { return !std::ranges::search(block, bytes).empty(); });
    }
    bool Held(std::string_view text) const { return Held(ozra::AsBytes(text)); }
    bool Held(std::u16string_view text) const { return Held(ozra::AsBytes(text)); }

private:
    void Keep(std::span<const uint8_t> block) {
        const UnseenFrees unseen;
        const std::lock_guard lock(mutex_);
        blocks_.emplace_back(block.begin(), block.end());
    }

    host::Allocator* allocator_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> blocks_;
    std::optional<HeapFrees> heap_;
};

}  // namespace test
