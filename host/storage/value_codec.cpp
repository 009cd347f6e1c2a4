/*
 * Converts variants to a tag with plain bytes and back, for the storages that keep them. Encoding
 * visits the held value, views its bytes and copies them; decoding picks the type by the tag and
 * rebuilds the value from the bytes.
 */
#include "host/storage/value_codec.h"

#include <cstring>

#include "ozra/text/string_ops.h"

namespace host {
namespace {

// A byte range is left out because its own bytes are pointers, not the data they point to.
template <class T>
constexpr bool kStoredAsIs = std::is_trivially_copyable_v<T> && !std::is_same_v<T, ozra::byte_range_t>;

// Returns a view into `value`, or into what it refers to, so the bytes must be copied while that
// still exists.
template <class T>
std::span<const uint8_t> Encode(const T& value) {
    if constexpr (kStoredAsIs<T>) {
        return {reinterpret_cast<const uint8_t*>(&value), sizeof(value)};
    } else if constexpr (std::is_same_v<T, ozra::wstring_t>) {
        // The terminator counts: "ab" gives 6 bytes.
        return ozra::AsBytes(std::u16string_view(value.c_str(), value.size() + 1));
    } else if constexpr (std::is_same_v<T, ozra::string_t>) {
        return ozra::AsBytes(value);
    } else if constexpr (std::is_same_v<T, ozra::bytes_t>) {
        return value;
    } else if constexpr (std::is_same_v<T, ozra::byte_range_t>) {
        return {value.first, value.last};
    } else {
        throw ozra::ResultCodeException(OZRA_HERE, ozra::eInvalidType);
    }
}

template <class T>
T Decode(std::span<const uint8_t> data) {
    if constexpr (std::is_same_v<T, ozra::wstring_t>) {
        const std::u16string_view text(reinterpret_cast<const char16_t*>(data.data()), data.size() / sizeof(char16_t));
        // Drops one terminator if there is one, so a text stored without it is read as well.
        return T(text.substr(0, text.size() - text.ends_with(u'\0')));
    } else if constexpr (std::is_same_v<T, ozra::string_t>) {
        return T(ozra::AsText(data));
    } else if constexpr (std::is_same_v<T, ozra::bytes_t>) {
        return T(data.begin(), data.end());
    } else if constexpr (kStoredAsIs<T>) {
        // A size that differs from the type's, such as 8 bytes for a 32-bit number, falls through
        // to the throw below.
        if (T value{}; data.size() == sizeof(value)) {
            std::memcpy(&value, data.data(), sizeof(value));
            return value;
        }
    }
    throw ozra::ResultCodeException(OZRA_HERE, ozra::eInvalidType);
}

}  // namespace

StoredValue EncodeValue(const ozra::variant_t& value) {
    StoredValue stored;
    const bool known = value.Visit([&]<class T>(const T& held) {
        const std::span<const uint8_t> data = Encode(held);
        // A range is stored as a byte vector, since on reading there would be nobody to own the
        // bytes it points to.
        stored.tag = std::is_same_v<T, ozra::byte_range_t> ? ozra::variant_t::kByteVector : ozra::variant_t::kTagOf<T>;
        stored.data.assign(data.begin(), data.end());
    });
    OZRA_CHECK_RESULT(known ? ozra::sOk : ozra::eInvalidType);
    return stored;
}

ozra::variant_t DecodeValue(const StoredValue& stored) {
    ozra::variant_t value;
    const bool known =
        ozra::variant_t::WithType(stored.tag, [&]<class T>(std::type_identity<T>) { value = Decode<T>(stored.data); });
    OZRA_CHECK_RESULT(known ? ozra::sOk : ozra::eInvalidType);
    return value;
}

}  // namespace host
