#pragma once

// Bytes as hexadecimal digits. For numbers see ozra/text/format.h.

#include <array>
#include <optional>
#include <span>

#include "ozra/types/string.h"

namespace ozra::text {

/// The value of a digit of either case.
std::optional<uint8_t> HexDigitValue(char32_t character) noexcept;

std::array<char, 2> UpperHexDigits(uint8_t byte) noexcept;

/// Two lower-case digits for each byte.
wstring_t HexText(std::span<const uint8_t> bytes);

}  // namespace ozra::text
