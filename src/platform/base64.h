#pragma once

#include "ozra/text/string_ops.h"
#include "ozra/types/vector.h"

namespace ozra {
namespace base64 {

inline constexpr uint32_t kSkipPadding = 2;
inline constexpr uint32_t kSkipInvalid = 4;

/// Throws `text::bad_base64_character_exception`, or `std::out_of_range` for a text that ends too soon or goes on
/// after its padding.
bytes_t Decode(std::string_view text, uint32_t options = kSkipPadding | kSkipInvalid);

/// Padded with '='.
string_t Encode(std::span<const uint8_t> bytes);

}  // namespace base64

namespace text {

/// For unpadded text: '=' counts as six zero bits, so padding gives trailing zero bytes.
/// `eInvalidArgument`, with `bytes` untouched, for a character outside the alphabet or one that is left over.
[[nodiscard]] result_t Base64Decode(std::string_view text, bytes_t& bytes);

/// Replaces `text` by what `decryptor->DecryptData(&bytes)` makes of its decoded bytes. Leaves it as it was on failure.
template <class Decryptor>
[[nodiscard]] result_t Base64DecodeInto(string_t& text, Decryptor* decryptor) {
    if (!decryptor) {
        return eInvalidArgument;
    }
    if (text.empty()) {
        return sOk;
    }
    bytes_t bytes(text.get_allocator());
    const ScopeExitCall wipe([&] { SecureZero(bytes); });
    OZRA_RETURN_IF_FAILED(Base64Decode(text, bytes));
    OZRA_RETURN_IF_FAILED(decryptor->DecryptData(&bytes));
    return AssignText(text, AsText(bytes));
}

}  // namespace text
}  // namespace ozra
