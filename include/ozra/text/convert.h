#pragma once

// Conversions between UTF-16, UTF-8 and the multibyte encoding of the process's C locale.

#include <string>
#include <string_view>

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"

namespace ozra {
namespace text {

inline constexpr char32_t kReplacementCharacter = 0xfffd;
inline constexpr char32_t kMaxCodePoint = 0x10ffff;

constexpr bool IsSurrogate(char32_t codePoint) noexcept {
    return codePoint >= 0xd800 && codePoint <= 0xdfff;
}

/// The few code units of one character; none when it has no such form.
template <class Char>
struct EncodedCharacter {
    Char units[8] = {};
    size_t size = 0;

    std::basic_string_view<Char> view() const noexcept { return {units, size}; }
};

/// Removes the first code point from a non-empty text. A lone surrogate stands for itself.
char32_t TakeCodePoint(std::u16string_view& text) noexcept;
EncodedCharacter<char16_t> EncodeUtf16(char32_t codePoint) noexcept;
EncodedCharacter<char> EncodeUtf8(char32_t codePoint) noexcept;
/// The C runtime converts single UTF-16 units only, so a code point above 0xFFFF has no multibyte form.
EncodedCharacter<char> EncodeMultibyte(char32_t codePoint) noexcept;
/// The number of bytes that the first character takes; 0 when it is invalid or incomplete.
size_t DecodeMultibyte(std::string_view text, char16_t* character) noexcept;

/// A lone surrogate gets the three-byte form of its own value in all of these.
size_t Utf8Length(std::u16string_view text) noexcept;
/// `target` must have room for `Utf8Length(text)` bytes.
void WriteUtf8(std::u16string_view text, char* target) noexcept;
/// Replaces the contents of `target`; `eOutOfMemory` when it cannot grow.
[[nodiscard]] result_t Utf16ToUtf8(std::u16string_view text, string_t& target) noexcept;
string_t ToUtf8(std::u16string_view text);

/// Appends to `target`. A bad sequence, with the byte that spoils it, becomes one U+FFFD.
void Utf8ToUtf16(std::string_view text, wstring_t& target);

/// Both throw `std::bad_alloc`, or `std::bad_cast` for a character that the locale lacks.
string_t ConvertUtf16ToMultibyte(std::u16string_view text);
std::string ConvertUtf16ToMultibyteStd(std::u16string_view text);

/// Writes from `position` on and cuts `target` after the text. `eInvalidArgument` or `eOutOfMemory`.
[[nodiscard]] result_t MultibyteToUtf16(std::string_view text, wstring_t& target, size_t position) noexcept;
/// Gives a NUL-terminated block on the process heap. `eInvalidArgument` or `eOutOfMemory`.
[[nodiscard]] result_t MultibyteToUtf16(std::string_view text, ScopedHeapMemory& block) noexcept;
/// Throws `std::bad_alloc`, or `std::bad_cast` for invalid text.
wstring_t MultibyteToUtf16(std::string_view text);

}  // namespace text

inline wstring_t ToWideString(const std::string& text) {
    return text::MultibyteToUtf16(text);
}

}  // namespace ozra

namespace platform::util {

/// The strict decoder: anything but well-formed UTF-8 (and the three-byte lone surrogates that our encoder
/// writes) throws `CheckResultFailedException` with `eInvalidArgument`.
ozra::wstring_t Utf8ToWide(std::string_view text);

}  // namespace platform::util
