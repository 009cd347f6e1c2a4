/*
 * Converts GUIDs between text, the platform's `GUID` layout and `guid_t`, whose 16 bytes are kept
 * in the order in which the text shows them. That order lets `Parse` and `Format` walk the bytes
 * once from front to back, with `DashBefore` giving both the same dash positions. Platform GUIDs
 * are reordered on the way in.
 */
#include "platform/guid.h"

#include <algorithm>
#include <bit>

#include "platform/hex.h"

namespace ozra {
namespace {

// 32 digits and 4 dashes.
constexpr size_t kTextLength = 36;

constexpr bool DashBefore(size_t byteIndex) noexcept {
    return byteIndex == 4 || byteIndex == 6 || byteIndex == 8 || byteIndex == 10;
}

template <class Char>
result_t Parse(std::basic_string_view<Char> text, guid_t& guid) noexcept {
    // Braces are accepted only as a pair, and the text between them must still have the exact
    // length.
    if (text.size() == kTextLength + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, kTextLength);
    }
    if (text.size() != kTextLength) {
        return eGuidSyntaxError;
    }
    auto next = text.begin();
    for (size_t i = 0; i < guid.bytes.size(); ++i) {
        // The iterator moves past a dash only where one is due. With the length already checked,
        // 16 bytes of two digits and 4 dashes use exactly 36 characters, so no read passes the
        // end.
        if (DashBefore(i) && *next++ != '-') {
            return eGuidSyntaxError;
        }
        const std::optional<uint8_t> high = text::HexDigitValue(*next++);
        const std::optional<uint8_t> low = text::HexDigitValue(*next++);
        if (!high || !low) {
            return eGuidSyntaxError;
        }
        guid.bytes[i] = *high << 4 | *low;
    }
    return sOk;
}

template <class Char>
guid_t ParseOrThrow(std::basic_string_view<Char> text) {
    guid_t guid;
    if (Failed(Parse(text, guid))) {
        throw std::runtime_error("Bad guid syntax");
    }
    return guid;
}

template <class Char>
types::basic_string_t<Char> Format(const guid_t& guid) {
    types::basic_string_t<Char> text(abi_v1_allocator(), kTextLength);
    for (size_t i = 0; i < guid.bytes.size(); ++i) {
        if (DashBefore(i)) {
            text.push_back('-');
        }
        for (const char digit : ozra::text::UpperHexDigits(guid.bytes[i])) {
            text.push_back(digit);
        }
    }
    return text;
}

}  // namespace

result_t TryParseGuid(std::string_view text, guid_t& guid) noexcept {
    // `Parse` stores bytes as it goes and may fail halfway, so it works on a local copy.
    guid_t parsed;
    OZRA_RETURN_IF_FAILED(Parse(text, parsed));
    guid = parsed;
    return sOk;
}

guid_t GuidFromPlatform(std::span<const uint8_t, 16> bytes) noexcept {
    // Each entry is the source index for one target byte. The first fields are 4, 2 and 2 bytes
    // long and are reversed one by one: 33 22 11 00 55 44 becomes 00 11 22 33 44 55. The last 8
    // bytes keep their order.
    constexpr size_t kSource[] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    guid_t guid;
    std::transform(std::begin(kSource), std::end(kSource), guid.bytes.begin(),
                   [&](size_t index) { return bytes[index]; });
    return guid;
}

guid_t GuidFromPlatform(const GUID& guid) noexcept {
    return GuidFromPlatform(std::bit_cast<std::array<uint8_t, 16>>(guid));
}

namespace text {

string_t GuidToString(const guid_t& guid) {
    return Format<char>(guid);
}

wstring_t GuidToWideString(const guid_t& guid) {
    return Format<char16_t>(guid);
}

}  // namespace text
}  // namespace ozra

ozra::guid_t ParseGuidText(std::string_view text) {
    return ozra::ParseOrThrow(text);
}

ozra::guid_t ParseGuidText(std::u16string_view text) {
    return ozra::ParseOrThrow(text);
}
