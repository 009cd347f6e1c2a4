#pragma once

// Character classes that do not depend on the C locale.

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

}  // namespace product::web
