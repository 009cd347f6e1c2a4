#include "web/text/page_text.h"

#include "common/well_formed_utf8.h"
#include "ozra/text/convert.h"
#include "platform/hex.h"
#include "web/text/ascii.h"

namespace product::web {
namespace {

constexpr uint8_t kFirstNonAscii = 0x80;

bool IsOneOf(uint8_t byte, std::string_view characters) noexcept {
    return characters.find(static_cast<char>(byte)) != std::string_view::npos;
}

template <class Predicate>
ozra::string_t PercentEncodeUnless(std::string_view text, Predicate keep) {
    ozra::string_t encoded;
    encoded.reserve(text.size());
    for (const uint8_t byte : text) {
        if (keep(byte)) {
            encoded += static_cast<char>(byte);
        } else {
            const auto [high, low] = ozra::text::UpperHexDigits(byte);
            const char escape[] = {'%', high, low};
            encoded.append(escape, sizeof(escape));
        }
    }
    return encoded;
}

}  // namespace

ozra::string_t ToPageText(std::u16string_view text) {
    return ToWellFormedUtf8(text);
}

ozra::string_t HtmlEscape(std::string_view text) {
    ozra::string_t escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

ozra::string_t EscapeUrl(std::string_view url) {
    return PercentEncodeUnless(url,
                               [](uint8_t byte) { return byte != '<' && byte != '>' && byte != '"' && byte != '\''; });
}

ozra::string_t PercentEncode(std::string_view text) {
    return PercentEncodeUnless(text, [](uint8_t byte) { return byte >= kFirstNonAscii || IsAsciiAlphanumeric(byte); });
}

ozra::string_t EncodeLinkValue(std::string_view text) {
    return PercentEncodeUnless(text, [](uint8_t byte) { return IsAsciiAlphanumeric(byte) || IsOneOf(byte, "-._~"); });
}

std::string_view CutAtCharacter(std::string_view text, size_t size) noexcept {
    constexpr int kMostContinuationBytes = 3;
    const auto continues = [text](size_t index) { return index < text.size() && (text[index] & 0xc0) == 0x80; };
    for (int back = 0; back < kMostContinuationBytes && size > 0 && continues(size); ++back) {
        --size;
    }
    return text.substr(0, size);
}

std::u16string_view CutAtCharacter(std::u16string_view text, size_t size) noexcept {
    if (size > 0 && size < text.size()) {
        std::u16string_view last = text.substr(size - 1);
        size -= ozra::text::TakeCodePoint(last) > UINT16_MAX ? 1 : 0;
    }
    return text.substr(0, size);
}

}  // namespace product::web
