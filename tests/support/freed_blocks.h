#pragma once

#include <algorithm>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/allocator.h"
#include "ozra/text/string_ops.h"

namespace test {

/// Keeps what each block of one of the host's allocators held when it was freed, for as long as it lives. Frees on
/// other threads count too.
class FreedBlocks {
public:
    explicit FreedBlocks(host::Allocator& allocator) : allocator_(allocator) {
        allocator_.ObserveFrees([this](std::span<const uint8_t> block) {
            const std::lock_guard lock(mutex_);
            blocks_.emplace_back(block.begin(), block.end());
        });
    }
    FreedBlocks(const FreedBlocks&) = delete;
    FreedBlocks& operator=(const FreedBlocks&) = delete;
    ~FreedBlocks() { allocator_.ObserveFrees({}); }

    /// Whether a freed block held these bytes, or this text in its own characters.
    bool Held(std::span<const uint8_t> bytes) const {
        const std::lock_guard lock(mutex_);
        return std::ranges::any_of(
            blocks_, [&](const std::vector<uint8_t>& block) { return !std::ranges::search(block, bytes).empty(); });
    }
    bool Held(std::string_view text) const { return Held(ozra::AsBytes(text)); }
    bool Held(std::u16string_view text) const { return Held(ozra::AsBytes(text)); }

private:
    host::Allocator& allocator_;
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> blocks_;
};

}  // namespace test
