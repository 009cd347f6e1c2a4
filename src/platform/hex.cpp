/*
 * Converts between bytes and hexadecimal digits, one digit or one byte at a time.
 */
#include "platform/hex.h"

#include "ozra/text/format.h"

namespace ozra::text {

std::optional<uint8_t> HexDigitValue(char32_t character) noexcept {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    // Setting this one bit folds upper case onto lower: 'C' (0x43) becomes 'c' (0x63), worth 12.
    // Only letters A to F of either case land in the range tested.
    const char32_t lower = character | ('a' - 'A');
    return lower >= 'a' && lower <= 'f' ? std::optional<uint8_t>(lower - 'a' + 10) : std::nullopt;
}

std::array<char, 2> UpperHexDigits(uint8_t byte) noexcept {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0xf]};
}

wstring_t HexText(std::span<const uint8_t> bytes) {
    wstring_t text;
    for (const uint8_t byte : bytes) {
        TextWriter(text) << Hex(byte, 2);
    }
    return text;
}

}  // namespace ozra::text
