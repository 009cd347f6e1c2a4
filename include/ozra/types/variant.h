#pragma once

#include <tuple>

#include "ozra/serialization/anyptr.h"

namespace ozra {

struct empty_t {};
struct null_t {};
struct timestamp_t {
    uint64_t value;
};
/// Bytes that somebody else owns.
struct byte_range_t {
    const uint8_t* first;
    const uint8_t* last;
};

/// The tagged value of settings and storages. Its layout is part of the binary interface.
///
/// A tag is the position of the value's type in `Alternatives`, except that a byte vector has `kByteVector`.
/// With `kReference` added, the variant only points to such a value; reading it looks through the pointer.
class variant_t {
public:
    using Alternatives = std::tuple<empty_t, null_t, bool, int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t,
                                    uint32_t, uint64_t, double, timestamp_t, intrusive_ptr<IObject>, string_t,
                                    wstring_t, byte_range_t, owned_anyptr_t, bytes_t>;

    static constexpr uint32_t kByteVector = 0x1007;
    static constexpr uint32_t kReference = 0x4000;

    static constexpr size_t kCount = std::tuple_size_v<Alternatives>;

    template <class T, class... All>
    static constexpr size_t IndexIn(std::tuple<All...>* /*list*/) noexcept {
        size_t index = 0;
        static_cast<void>(((!std::is_same_v<T, All> && ++index != 0) && ...));
        return index;
    }
    /// The position of `T` in `Alternatives`; `kCount` when it is not listed.
    template <class T>
    static constexpr size_t kIndexOf = IndexIn<T>(static_cast<Alternatives*>(nullptr));

    template <class T>
    requires(kIndexOf<T> < kCount) static constexpr uint32_t kTagOf = std::is_same_v<T, bytes_t> ? kByteVector
                                                                                                 : kIndexOf<T>;

    variant_t() noexcept = default;
    /// Takes exactly the listed types, so that a tag is never chosen by a conversion. The constraint also keeps
    /// a variant itself out, so the copy and move constructors stay in charge.
    template <class T>
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): the check does not read constraints
    requires(kIndexOf<std::remove_cvref_t<T>> < kCount) variant_t(T&& value) : tag_(kTagOf<std::remove_cvref_t<T>>) {
        ::new (storage_) std::remove_cvref_t<T>(std::forward<T>(value));
    }
    variant_t(const variant_t& other) { CopyFrom(other); }
    variant_t(variant_t&& other) noexcept { MoveFrom(other); }
    variant_t& operator=(const variant_t& other) { return this == &other ? *this : assign(other); }
    variant_t& operator=(variant_t&& other) noexcept;
    ~variant_t() { clear(); }

    template <class T>
    static variant_t Reference(const T& value) noexcept {
        variant_t result;
        result.tag_ = kTagOf<T> | kReference;
        ::new (result.storage_) const void*(&value);
        return result;
    }

    /// Frees the old value. When the copy throws, the variant is left empty.
    variant_t& assign(const variant_t& other);
    void clear() noexcept;

    uint32_t tag() const noexcept { return tag_; }
    bool empty() const noexcept { return tag_ == kTagOf<empty_t>; }

    /// The value, held or referred to; null when it has another type.
    template <class T>
    const T* get_if() const noexcept {
        return (tag_ & ~kReference) == kTagOf<T> ? static_cast<const T*>(Address()) : nullptr;
    }

    /// Throws `std::bad_cast` for another type.
    template <class T>
    const T& get() const {
        const T* value = get_if<T>();
        if (!value) {
            ThrowBadCast();
        }
        return *value;
    }

    /// Calls `visitor(value)`; false, without a call, for an unknown tag or a null reference.
    template <class Visitor>
    bool Visit(Visitor visitor) const {
        return Address() && WithType(tag_ & ~kReference, [&]<class T>(std::type_identity<T>) {
                   visitor(*static_cast<const T*>(Address()));
               });
    }

    /// Calls `action(std::type_identity<T>)` for the type that `tag` holds by value; false when there is none.
    template <class Action>
    static bool WithType(uint32_t tag, Action action) {
        return [&]<class... All>(std::tuple<All...>*) {
            return ((tag == kTagOf<All> && (action(std::type_identity<All>{}), true)) || ...);
        }(static_cast<Alternatives*>(nullptr));
    }

private:
    const void* Address() const noexcept {
        return tag_ & kReference ? *reinterpret_cast<const void* const*>(storage_) : storage_;
    }
    void CopyFrom(const variant_t& other);
    void MoveFrom(variant_t& other) noexcept;

    uint32_t tag_ = 0;
    alignas(8) unsigned char storage_[sizeof(string_t)] = {};
};
static_assert(sizeof(variant_t) == 40);
static_assert(variant_t::kTagOf<bool> == 2 && variant_t::kTagOf<uint32_t> == 9 && variant_t::kTagOf<wstring_t> == 15 &&
              variant_t::kTagOf<owned_anyptr_t> == 17);

/// Writes a variant into a trace record.
void FormatValue(trace::TraceRecordStream& stream, const variant_t& value) noexcept;

template <std::same_as<variant_t> Variant>
trace::TraceRecordStream& operator<<(trace::TraceRecordStream& stream, const Variant& value) noexcept {
    FormatValue(stream, value);
    return stream;
}

}  // namespace ozra
