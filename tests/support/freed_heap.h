#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace test {

/// While one lives, shows `observer` each block that the process frees through the C runtime's `free` or
/// `_aligned_free` (and so the C++ heap, whose `operator delete` ends in one of them), `realloc` (which then always
/// moves the block), `HeapFree` or `LocalFree`, just before it goes: from the test program, from the C++ runtime and
/// from the module loaded at the time it was made. Frees on other threads count too. With none alive a free costs
/// one check.
class HeapFrees {
public:
    using Observer = std::function<void(std::span<const uint8_t> block)>;

    explicit HeapFrees(Observer observer);
    HeapFrees(const HeapFrees&) = delete;
    HeapFrees& operator=(const HeapFrees&) = delete;
    ~HeapFrees();

private:
    Observer observer_;
};

/// Frees on this thread go unseen while one lives, so that an observer may allocate and free.
class UnseenFrees {
public:
    UnseenFrees();
    UnseenFrees(const UnseenFrees&) = delete;
    UnseenFrees& operator=(const UnseenFrees&) = delete;
    ~UnseenFrees();

private:
    bool outer_;
};

}  // namespace test
