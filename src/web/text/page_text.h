#pragma once

// Making text safe for a page or a link.

#include <string_view>

#include "ozra/types/string.h"

namespace product::web {

/// UTF-8, with U+FFFD for each lone surrogate.
ozra::string_t ToPageText(std::u16string_view text);

/// For element content and double-quoted attributes. The apostrophe stays.
ozra::string_t HtmlEscape(std::string_view text);
/// Percent-encodes angle brackets and both quotes, so that a whole address can stand in content or in an attribute.
ozra::string_t EscapeUrl(std::string_view url);
/// For the fields of a mail link: encodes all of ASCII but letters and digits.
ozra::string_t PercentEncode(std::string_view text);
/// For a value inside a web address: encodes every byte but the unreserved characters of RFC 3986.
ozra::string_t EncodeLinkValue(std::string_view text);

/// At most `size` units from the start of `text`, ending between two characters.
std::string_view CutAtCharacter(std::string_view text, size_t size) noexcept;
std::u16string_view CutAtCharacter(std::u16string_view text, size_t size) noexcept;

/// The attribute that hides an optional block of a page, or nothing.
constexpr std::string_view GetHiddenStyle(bool visible) noexcept {
    return visible ? "" : "style=\"display:none;\"";
}

}  // namespace product::web
