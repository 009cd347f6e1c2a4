#pragma once

// Pointers that carry the type of the structure they point to.

#include "ozra/serialization/descriptor.h"

namespace ozra {

/// How events and records travel through interfaces. Does not own the instance.
struct anyptr_t {
    anyptr_t() noexcept = default;
    anyptr_t(const void* pointer, serid_t id) noexcept : instance(const_cast<void*>(pointer)), serId(id) {}
    template <Serializable T>
    explicit anyptr_t(const T* structure) noexcept : anyptr_t(structure, T::kSerId) {}

    template <Serializable T>
    bool Holds() const noexcept {
        return instance && serId == T::kSerId;
    }

    void* instance = nullptr;
    serid_t serId = 0;
};
static_assert(sizeof(anyptr_t) == 8);

/// The same with the descriptor in place of the id.
struct described_anyptr_t {
    void* instance = nullptr;
    const SerObjDescriptor* descriptor = nullptr;
};
static_assert(sizeof(described_anyptr_t) == 8);

/// What to do with an owned instance that has no descriptor.
enum class Undescribed { kRunVirtualDestructor, kOnlyFree };

/// Owns an instance in a block of its allocator. Without an allocator it only points to the instance.
template <Undescribed kUndescribed>
class basic_owned_anyptr_t {
public:
    basic_owned_anyptr_t() noexcept = default;
    /// Owns a copy of `*source`, or a default instance for null. A null allocator throws `std::bad_alloc` too.
    basic_owned_anyptr_t(const void* source, const SerObjDescriptor* descriptor, IAllocator* allocator);
    /// A deep copy, with `allocator` in place of the source's when it is given.
    basic_owned_anyptr_t(const basic_owned_anyptr_t& other, IAllocator* allocator = nullptr);
    basic_owned_anyptr_t(basic_owned_anyptr_t&& other) noexcept { swap(other); }
    basic_owned_anyptr_t& operator=(basic_owned_anyptr_t other) noexcept {
        swap(other);
        return *this;
    }
    ~basic_owned_anyptr_t() { reset(); }

    /// Takes `instance` as it is.
    static basic_owned_anyptr_t Adopt(void* instance, const SerObjDescriptor* descriptor,
                                      IAllocator* allocator) noexcept;

    void reset() noexcept;
    void swap(basic_owned_anyptr_t& other) noexcept;

    void* get() const noexcept { return instance_; }
    const SerObjDescriptor* descriptor() const noexcept { return descriptor_; }
    IAllocator* allocator() const noexcept { return allocator_.get(); }
    explicit operator bool() const noexcept { return instance_ != nullptr; }
    operator described_anyptr_t() const noexcept { return {instance_, descriptor_}; }

private:
    void* instance_ = nullptr;
    const SerObjDescriptor* descriptor_ = nullptr;
    intrusive_ptr<IAllocator> allocator_;
};

extern template class basic_owned_anyptr_t<Undescribed::kRunVirtualDestructor>;
extern template class basic_owned_anyptr_t<Undescribed::kOnlyFree>;

using owned_anyptr_t = basic_owned_anyptr_t<Undescribed::kRunVirtualDestructor>;
/// For an instance without a static type.
using untyped_owned_anyptr_t = basic_owned_anyptr_t<Undescribed::kOnlyFree>;
static_assert(sizeof(owned_anyptr_t) == 12);

/// A structure's field that owns an instance of the type `kDeclaredSerId`, or of one derived from it.
template <serid_t kDeclaredSerId>
struct owned_field_t : owned_anyptr_t {
    using owned_anyptr_t::operator=;
};

template <serid_t kDeclaredSerId>
struct FieldKind<owned_field_t<kDeclaredSerId>> {
    static constexpr SerObjFieldDescriptor kRow = {
        .type = kDeclaredSerId, .flags = FieldFlags::kOwnedPointer, .size = sizeof(owned_anyptr_t)};
};

namespace detail {
[[noreturn]] void ThrowAnyptrMismatch();
}

/// Throws `InvalidArgumentException` unless the pointer's type is exactly `T`.
template <Serializable T>
T* anyptr_cast(const anyptr_t& pointer) {
    if (pointer.serId != T::kSerId) {
        detail::ThrowAnyptrMismatch();
    }
    return static_cast<T*>(pointer.instance);
}

template <Serializable T>
T* anyptr_cast(const described_anyptr_t& pointer) {
    if (!pointer.descriptor) {
        detail::ThrowAnyptrMismatch();
    }
    return anyptr_cast<T>(anyptr_t(pointer.instance, pointer.descriptor->serId));
}

}  // namespace ozra
