#pragma once

// Character classes and comparisons that do not depend on the C locale.

#include "ozra/text/string_ops.h"

namespace product::web {

constexpr bool IsAsciiDigit(char32_t c) noexcept {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetter(char32_t c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsAsciiAlphanumeric(char32_t c) noexcept {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

template <class Text>
bool StartsWithNoCase(Text text, std::type_identity_t<Text> prefix) noexcept {
    return ozra::text::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace product::web
