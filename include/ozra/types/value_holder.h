#pragma once

#include "ozra/types/string.h"
#include "ozra/types/type_code.h"

namespace ozra::types {

template <class T>
struct PrimitiveOf;
// clang-format off
template <> struct PrimitiveOf<string_t> { static constexpr auto kCode = PrimitiveCode::kString; };
template <> struct PrimitiveOf<wstring_t> { static constexpr auto kCode = PrimitiveCode::kUtf16String; };
template <> struct PrimitiveOf<u32string_t> { static constexpr auto kCode = PrimitiveCode::kUtf32String; };
template <> struct PrimitiveOf<int32_t> { static constexpr auto kCode = PrimitiveCode::kInt32; };
template <> struct PrimitiveOf<uint32_t> { static constexpr auto kCode = PrimitiveCode::kUInt32; };
template <> struct PrimitiveOf<int64_t> { static constexpr auto kCode = PrimitiveCode::kInt64; };
template <> struct PrimitiveOf<uint64_t> { static constexpr auto kCode = PrimitiveCode::kUInt64; };
// clang-format on

/// A value of any described type, on the process heap. The description must outlive it.
class ValueHolder {
public:
    ValueHolder() noexcept = default;
    /// Holds a copy of `*value`.
    ValueHolder(const TypeView& type, uint32_t typeId, const void* value);
    ValueHolder(const ValueHolder& other) : ValueHolder(other.type_, other.typeId_, other.storage_) {}
    ValueHolder(ValueHolder&& other) noexcept { swap(other); }
    ValueHolder& operator=(ValueHolder other) noexcept {
        swap(other);
        return *this;
    }
    ~ValueHolder();

    template <class T>
    static ValueHolder Of(const T& value) {
        static constexpr uint8_t kCode[] = {static_cast<uint8_t>(TypeCode::kPrimitive),
                                            static_cast<uint8_t>(PrimitiveOf<T>::kCode)};
        constexpr uint32_t kFlags = std::is_trivial_v<T> ? kPlainFlags : kConstantTypeFlags;
        return {{nullptr, sizeof(T), kFlags, kCode, sizeof(kCode)}, kCode[1], &value};
    }

    /// Null unless the holder has the primitive type `T`.
    template <class T>
    const T* get_if() const noexcept {
        return typeId_ == static_cast<uint32_t>(PrimitiveOf<T>::kCode) ? static_cast<const T*>(storage_) : nullptr;
    }

    const TypeView& Type() const noexcept { return type_; }
    /// For a primitive, its code.
    uint32_t TypeId() const noexcept { return typeId_; }
    /// Null for a type of size 0.
    const void* Data() const noexcept { return storage_; }
    void swap(ValueHolder& other) noexcept;

private:
    static constexpr uint32_t kPlainFlags = kConstantTypeFlags | kNeedsNoDestruction | kCopiesAsBytes;
    static constexpr uint8_t kEmptyCode[] = {static_cast<uint8_t>(TypeCode::kPrimitive),
                                             static_cast<uint8_t>(PrimitiveCode::kEmpty)};

    TypeView type_ = {nullptr, 0, kPlainFlags, kEmptyCode, sizeof(kEmptyCode)};
    void* storage_ = nullptr;
    uint32_t typeId_ = 0;
};
static_assert(sizeof(ValueHolder) == 28);

}  // namespace ozra::types
