#pragma once

#include <concepts>
#include <utility>

#include "ozra/object/interfaces.h"

namespace ozra {

/// For destructors and other places that cannot let an exception out: one ends the process.
template <class I>
void AddRefNoThrow(I* object) noexcept {
    object->AddRef();
}
template <class I>
void ReleaseNoThrow(I* object) noexcept {
    object->Release();
}

/// Owns one reference on an object, or nothing. One pointer in size.
template <class I>
class intrusive_ptr {
public:
    using element_type = I;

    constexpr intrusive_ptr() noexcept = default;
    /// Adds a reference of its own.
    intrusive_ptr(I* object) noexcept : object_(object) {
        if (object_) {
            AddRefNoThrow(object_);
        }
    }
    intrusive_ptr(const intrusive_ptr& other) noexcept : intrusive_ptr(other.object_) {}
    intrusive_ptr(intrusive_ptr&& other) noexcept : object_(other.Detach()) {}
    template <class Other>
    requires std::convertible_to<Other*, I*> intrusive_ptr(intrusive_ptr<Other> other)
    noexcept : object_(other.Detach()) {}
    ~intrusive_ptr() { reset(); }

    intrusive_ptr& operator=(intrusive_ptr other) noexcept {
        swap(other);
        return *this;
    }

    /// Takes over a reference that the caller owns.
    static intrusive_ptr Adopt(I* object) noexcept {
        intrusive_ptr result;
        result.object_ = object;
        return result;
    }

    /// Hands the reference to the caller, typically to store it through an out pointer.
    [[nodiscard]] I* Detach() noexcept { return std::exchange(object_, nullptr); }

    void reset() noexcept {
        if (I* object = Detach()) {
            ReleaseNoThrow(object);
        }
    }
    void swap(intrusive_ptr& other) noexcept { std::swap(object_, other.object_); }

    /// Releases what is held and gives the place for an operation to store a referenced interface.
    I** Ref() noexcept {
        reset();
        return &object_;
    }
    void** VoidRef() noexcept { return reinterpret_cast<void**>(Ref()); }

    I* get() const noexcept { return object_; }
    I* operator->() const noexcept { return object_; }
    I& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    friend bool operator==(const intrusive_ptr& left, const intrusive_ptr& right) noexcept = default;
    friend bool operator==(const intrusive_ptr& left, const I* right) noexcept { return left.object_ == right; }

private:
    I* object_ = nullptr;
};

/// Lets go of the interface in the second word of a two-word holder.
template <class First, class I>
void ReleaseHeldObject(std::pair<First, intrusive_ptr<I>>& holder) noexcept {
    holder.second.reset();
}

}  // namespace ozra
