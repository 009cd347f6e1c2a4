#pragma once

#include "ozra/object/intrusive_ptr.h"

namespace ozra {

/// Where a string or vector takes its memory from: a host's allocator, on which it holds a reference, or else
/// the process heap. It travels with the container, so either side of the module's edge can grow or free one.
class abi_v1_allocator {
public:
    constexpr abi_v1_allocator() noexcept = default;
    explicit abi_v1_allocator(IAllocator* allocator) noexcept : allocator_(allocator) {
        if (allocator_) {
            AddRefNoThrow(allocator_);
        }
    }
    // No move: a moved-from container keeps its allocator.
    abi_v1_allocator(const abi_v1_allocator& other) noexcept : abi_v1_allocator(other.allocator_) {}
    abi_v1_allocator& operator=(const abi_v1_allocator& other) noexcept {
        abi_v1_allocator(other).swap(*this);
        return *this;
    }
    // Always inline, also on the clean-up path of an exception: a call there would take the address of the
    // container around it, and the compiler could then no longer keep that container's fields in registers.
    [[gnu::always_inline]] ~abi_v1_allocator() {
        if (allocator_) {
            ReleaseNoThrow(allocator_);
        }
    }

    /// Null when there is no memory.
    [[nodiscard]] void* allocate(size_t size) const noexcept { return Allocate(allocator_, size); }
    void deallocate(void* block) const noexcept { Free(allocator_, block); }
    /// The same for a host's allocator, or null for the process heap. They take the pointer itself for the same
    /// reason: a container that calls them keeps its fields to itself.
    [[nodiscard]] static void* Allocate(IAllocator* allocator, size_t size) noexcept;
    static void Free(IAllocator* allocator, void* block) noexcept;

    IAllocator* get() const noexcept { return allocator_; }
    void swap(abi_v1_allocator& other) noexcept { std::swap(allocator_, other.allocator_); }
    friend bool operator==(const abi_v1_allocator&, const abi_v1_allocator&) noexcept = default;

private:
    IAllocator* allocator_ = nullptr;
};
static_assert(sizeof(abi_v1_allocator) == 4);

/// Overwrites memory with zeros in a way that the compiler does not drop.
void SecureZero(void* data, size_t size) noexcept;

}  // namespace ozra
