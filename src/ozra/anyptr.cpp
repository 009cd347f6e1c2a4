#include "ozra/serialization/anyptr.h"

namespace ozra {
namespace detail {

/// An instance that destroys itself through the first slot of its table.
struct SelfDestroying {
    virtual void OZRA_CALL Destroy() = 0;
};

}  // namespace detail

template <Undescribed kUndescribed>
basic_owned_anyptr_t<kUndescribed>::basic_owned_anyptr_t(const void* source, const SerObjDescriptor* descriptor,
                                                         IAllocator* allocator)
    : instance_(descriptor && allocator ? descriptor->ops->Create(source, allocator) : nullptr),
      descriptor_(descriptor),
      allocator_(allocator) {
    if (!instance_) {
        throw std::bad_alloc();
    }
}

template <Undescribed kUndescribed>
basic_owned_anyptr_t<kUndescribed>::basic_owned_anyptr_t(const basic_owned_anyptr_t& other, IAllocator* allocator) {
    if (other) {
        *this = basic_owned_anyptr_t(other.instance_, other.descriptor_, allocator ? allocator : other.allocator());
    }
}

template <Undescribed kUndescribed>
auto basic_owned_anyptr_t<kUndescribed>::Adopt(void* instance, const SerObjDescriptor* descriptor,
                                               IAllocator* allocator) noexcept -> basic_owned_anyptr_t {
    basic_owned_anyptr_t result;
    result.instance_ = instance;
    result.descriptor_ = descriptor;
    result.allocator_ = allocator;
    return result;
}

template <Undescribed kUndescribed>
void basic_owned_anyptr_t<kUndescribed>::reset() noexcept {
    void* instance = std::exchange(instance_, nullptr);
    if (!instance || !allocator_) {
        return;
    }
    if (descriptor_) {
        descriptor_->ops->Destroy(instance);
    } else if (kUndescribed == Undescribed::kRunVirtualDestructor) {
        static_cast<detail::SelfDestroying*>(instance)->Destroy();
    }
    allocator_->Free(instance);
}

template <Undescribed kUndescribed>
void basic_owned_anyptr_t<kUndescribed>::swap(basic_owned_anyptr_t& other) noexcept {
    std::swap(instance_, other.instance_);
    std::swap(descriptor_, other.descriptor_);
    allocator_.swap(other.allocator_);
}

template class basic_owned_anyptr_t<Undescribed::kRunVirtualDestructor>;
template class basic_owned_anyptr_t<Undescribed::kOnlyFree>;

void detail::ThrowAnyptrMismatch() {
    throw InvalidArgumentException("Containted serializable doesn`t match the requested one", OZRA_HERE);
}

}  // namespace ozra
