#include "web/text/url_parser.h"

#include <algorithm>

#include "ozra/exception.h"
#include "web/text/ascii.h"

namespace product::web {
namespace {

using Text = std::u16string_view;

constexpr size_t npos = Text::npos;
constexpr Text kDelimiters = u":?/@#";

void Require(bool condition, const char* complaint) {
    if (!condition) {
        throw ozra::network::UrlSyntaxError(complaint);
    }
}

/// Cuts `text` at its first `delimiter`. What followed becomes `part`; true when that is empty.
bool SplitOff(Text& text, char16_t delimiter, Text& part) {
    const size_t position = text.find(delimiter);
    if (position == npos) {
        return false;
    }
    part = text.substr(position + 1);
    text = text.substr(0, position);
    return part.empty();
}

bool IsScheme(Text text) noexcept {
    return !text.empty() && IsAsciiLetter(text.front()) && std::ranges::all_of(text, [](char16_t c) {
        return IsAsciiAlphanumeric(c) || c == u'+' || c == u'-' || c == u'.';
    });
}

/// Whether the colon before `rest` stands between a host and its port, or a user and a password.
bool ContinuesAuthority(Text rest) noexcept {
    const size_t next = rest.find_first_of(kDelimiters);
    if (next == npos || rest[next] == u'/') {
        return std::ranges::all_of(rest.substr(0, next), IsAsciiDigit);
    }
    return rest[next] == u'@';
}

void ParsePath(Text text, UrlParts& parts) {
    parts.emptyFragment = SplitOff(text, u'#', parts.fragment);
    parts.emptyQuery = SplitOff(text, u'?', parts.query);
    parts.path = text.empty() ? Text() : text;
}

void ParseUserInformation(Text text, UrlParts& parts) {
    parts.password = {};
    parts.emptyPassword = SplitOff(text, u':', parts.password);
    parts.user = text;
    parts.emptyUser = text.empty();
    Require(!parts.emptyUser || parts.password.empty(), "URL string can not contain password without a user name");
}

void ParseHostAndPort(Text text, bool hasScheme, UrlParts& parts) {
    const bool literal = text.starts_with(u'[');
    const size_t bracket = literal ? text.find(u']') : 0;
    Require(bracket != npos, "Host name is specified the IPv6 address, which is not closed by ']'");
    const size_t colon = text.find(u':', bracket);
    parts.host = text.substr(0, literal ? bracket + 1 : colon);
    if (colon != npos) {
        parts.port = text.substr(colon + 1);
        Require(hasScheme || !parts.port.empty(),
                "If URL without scheme contains a colon after host it must contain a port after colon");
    }
    Require(!parts.host.empty() || parts.port.empty(),
            "URL string can not contain port without a host name or address");
}

void ParseFromAuthority(Text text, bool hasScheme, UrlParts& parts) {
    Require(!text.empty(), "No authority information or path present after URL scheme");
    Text authority = text.substr(0, text.find_first_of(u"/?#"));
    text.remove_prefix(authority.size());

    for (size_t at = 0; (at = authority.find(u'@')) != npos; authority.remove_prefix(at + 1)) {
        ParseUserInformation(authority.substr(0, at), parts);
    }
    ParseHostAndPort(authority, hasScheme, parts);
    Require(!parts.host.empty() || parts.user.empty(),
            "URL string con not contain user information without a host name or address");
    ParsePath(text.substr(text.starts_with(u'/') ? 1 : 0), parts);
}

}  // namespace

void ParseUrl(Text text, UrlParts& parts) {
    constexpr Text kPrefix = u"URL:";
    parts = {};
    text.remove_prefix(StartsWithNoCase(text, kPrefix) ? kPrefix.size() : 0);
    if (text.empty()) {
        return;
    }

    if (const size_t colon = text.find_first_of(kDelimiters); colon != npos && text[colon] == u':') {
        const Text scheme = text.substr(0, colon);
        const Text rest = text.substr(colon + 1);
        const bool mail = StartsWithNoCase(text, u"mailto:");
        if (!mail && rest.starts_with(u"//")) {
            parts.scheme = scheme;
            return ParseFromAuthority(rest.substr(2), !scheme.empty(), parts);
        }
        if (mail || (!ContinuesAuthority(rest) && IsScheme(scheme))) {
            parts.scheme = scheme;
            return ParsePath(rest, parts);
        }
    }
    ParseFromAuthority(text, false, parts);
}

Text GetDomainFromHost(Text url) {
    UrlParts parts;
    ParseUrl(url, parts);
    const Text host = parts.host;
    if (host.ends_with(u'.')) {
        return {};
    }
    const size_t previousDot = host.substr(0, host.rfind(u'.')).rfind(u'.');
    return previousDot == npos ? host : host.substr(previousDot + 1);
}

}  // namespace product::web
