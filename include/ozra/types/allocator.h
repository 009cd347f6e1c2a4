#pragma once

#include "ozra/object/intrusive_ptr.h"

namespace ozra {

/// Where a string or vector takes its memory from: a host's allocator, on which it holds a reference, or else
/// the process heap. It travels with the container, so either side of the module's edge can grow or free one.
class abi_v1_allocator {
public:
    constexpr abi_v1_allocator() noexcept = default;
    explicit abi_v1_allocator(IAllocator* allocator) noexcept : allocator_(allocator) {}
    // No move: a moved-from container keeps its allocator.
    abi_v1_allocator(const abi_v1_allocator&) noexcept = default;
    abi_v1_allocator& operator=(const abi_v1_allocator&) noexcept = default;

    /// Null when there is no memory.
    [[nodiscard]] void* allocate(size_t size) const noexcept;
    void deallocate(void* block) const noexcept;

    IAllocator* get() const noexcept { return allocator_.get(); }
    void swap(abi_v1_allocator& other) noexcept { allocator_.swap(other.allocator_); }
    friend bool operator==(const abi_v1_allocator&, const abi_v1_allocator&) noexcept = default;

private:
    intrusive_ptr<IAllocator> allocator_;
};
static_assert(sizeof(abi_v1_allocator) == 4);

/// Overwrites memory with zeros in a way that the compiler does not drop.
void SecureZero(void* data, size_t size) noexcept;

}  // namespace ozra
