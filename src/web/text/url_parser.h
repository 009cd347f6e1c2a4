#pragma once

#include <string_view>

namespace product::web {

/// Views into the parsed text. A part that is absent has no position either.
struct UrlParts {
    std::u16string_view scheme;
    std::u16string_view user;
    std::u16string_view password;
    std::u16string_view host;  ///< An IPv6 literal keeps its brackets.
    std::u16string_view port;
    std::u16string_view path;  ///< Without the slash that ends the authority.
    std::u16string_view query;
    std::u16string_view fragment;

    // The part's delimiter is there, but nothing else of it.
    bool emptyUser = false;
    bool emptyPassword = false;
    bool emptyQuery = false;
    bool emptyFragment = false;
};

/// Splits an address as it may be typed into a browser: text without a scheme starts with the host.
/// Throws `ozra::network::UrlSyntaxError`.
void ParseUrl(std::u16string_view text, UrlParts& parts);

/// The last two labels of the address's host; empty when the host is empty or ends with a dot. Throws as `ParseUrl`.
std::u16string_view GetDomainFromHost(std::u16string_view url);

}  // namespace product::web
