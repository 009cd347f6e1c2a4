#include "common/network_address_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

#include "ozra/text/format.h"

namespace product {
namespace {

constexpr size_t kGroupCount = 8;
constexpr size_t kGroupsBeforeDottedTail = 6;
constexpr size_t npos = std::string_view::npos;

using Groups = std::array<uint16_t, kGroupCount>;

Groups ToGroups(const IPv6Address& address) noexcept {
    Groups groups;
    for (size_t i = 0; i < kGroupCount; ++i) {
        groups[i] = static_cast<uint16_t>((i < 4 ? address.high : address.low) >> (48 - 16 * (i % 4)));
    }
    return groups;
}

IPv6Address FromGroups(const Groups& groups) noexcept {
    IPv6Address address;
    for (size_t i = 0; i < kGroupCount; ++i) {
        uint64_t& half = i < 4 ? address.high : address.low;
        half = half << 16 | groups[i];
    }
    return address;
}

bool EmbedsIPv4(const IPv6Address& address) noexcept {
    constexpr uint32_t kMapped = 0x0000ffff;
    constexpr uint32_t kTranslated = 0xffff0000;
    constexpr uint16_t kIsatap = 0x5efe;
    const auto middle = static_cast<uint32_t>(address.low >> 32);
    const bool compatible = middle == 0 && AsIPv4(address).value > UINT16_MAX;
    return (address.high == 0 && (middle == kMapped || middle == kTranslated || compatible)) ||
           static_cast<uint16_t>(middle) == kIsatap;
}

void AppendGroups(ozra::string_t& text, std::span<const uint16_t> groups) {
    ozra::text::TextWriter writer(text, {.base = 16});
    ozra::FormatRange(writer, groups.begin(), groups.end(), ":");
}

/// Digits only, and all of the text.
template <class Number>
std::optional<Number> ParseDigits(std::string_view text, int base = 10) noexcept {
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

/// Cuts `text` at `separator`, if it has one; false when what follows is no decimal `Number`.
template <class Number>
bool DropNumberAfter(char separator, std::string_view& text) noexcept {
    const size_t position = text.find(separator);
    if (position == npos) {
        return true;
    }
    const std::string_view number = text.substr(position + 1);
    text = text.substr(0, position);
    return ParseDigits<Number>(number).has_value();
}

std::string_view UpToNul(std::string_view text) noexcept {
    return text.substr(0, text.find('\0'));
}

std::optional<uint32_t> ParseDecimalOctet(std::string_view text) noexcept {
    return text.size() <= 3 ? ParseDigits<uint32_t>(text) : std::nullopt;
}

std::optional<IPv4Address> ParseDotted(std::string_view text,
                                       std::optional<uint32_t> (*parseOctet)(std::string_view)) noexcept {
    IPv4Address address;
    for (int left = 3; left >= 0; --left) {
        const size_t dot = text.find('.');
        const std::optional<uint32_t> octet = parseOctet(text.substr(0, dot));
        if (!octet || *octet > UINT8_MAX || (dot == npos) != (left == 0)) {
            return std::nullopt;
        }
        address.value = address.value << 8 | *octet;
        text.remove_prefix(dot + 1);
    }
    return address;
}

/// Reads a colon-separated list into the front of `groups` and returns its length.
std::optional<size_t> ParseGroups(std::string_view text, bool endsAddress, Groups& groups) noexcept {
    size_t count = 0;
    for (bool more = !text.empty(); more;) {
        const size_t colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        more = colon != npos;
        text.remove_prefix(colon + 1);

        if (const auto group = ParseDigits<uint16_t>(piece, 16); group && piece.size() <= 4 && count < kGroupCount) {
            groups[count++] = *group;
            continue;
        }
        const std::optional<IPv4Address> tail = ParseDotted(piece, ParseDecimalOctet);
        if (!tail || more || !endsAddress || count > kGroupsBeforeDottedTail) {
            return std::nullopt;
        }
        groups[count++] = static_cast<uint16_t>(tail->value >> 16);
        groups[count++] = static_cast<uint16_t>(tail->value);
    }
    return count;
}

}  // namespace

ozra::string_t FormatIPv4Text(IPv4Address address, uint16_t port) {
    ozra::string_t text;
    ozra::text::TextWriter writer(text);
    for (int shift = 24; shift >= 0; shift -= 8) {
        writer << static_cast<uint8_t>(address.value >> shift) << (shift != 0 ? "." : "");
    }
    if (port != 0) {
        writer << ':' << port;
    }
    return text;
}

ozra::string_t FormatIPv6Text(const IPv6Address& address, uint32_t scopeId, uint16_t port) {
    const bool dotted = EmbedsIPv4(address);
    const Groups all = ToGroups(address);
    const std::span groups(all.data(), dotted ? kGroupsBeforeDottedTail : kGroupCount);
    const auto run = std::search_n(groups.begin(), groups.end(), 2, 0);
    const auto afterRun = std::find_if(run, groups.end(), [](uint16_t group) { return group != 0; });

    ozra::string_t text = port != 0 ? "[" : "";
    ozra::text::TextWriter writer(text);
    AppendGroups(text, {groups.begin(), run});
    if (run != groups.end()) {
        writer << "::";
        AppendGroups(text, {afterRun, groups.end()});
    }
    if (dotted) {
        writer << (text.back() != ':' ? ":" : "") << FormatIPv4Text(AsIPv4(address)).view();
    }
    if (scopeId != 0) {
        writer << '%' << scopeId;
    }
    if (port != 0) {
        writer << "]:" << port;
    }
    return text;
}

ozra::string_t FormatAddressText(const NetworkAddress& address) {
    return FormatEndpointText({.address = address.address, .family = address.family});
}

ozra::string_t FormatEndpointText(const IpEndpoint& endpoint) {
    switch (endpoint.family) {
        case AddressFamily::kIPv4:
            return FormatIPv4Text(AsIPv4(endpoint.address), endpoint.port);
        case AddressFamily::kIPv6:
            return FormatIPv6Text(endpoint.address, endpoint.scopeId, endpoint.port);
        default:
            return {};
    }
}

std::optional<uint32_t> ParseIPv4Number(std::string_view text) noexcept {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        return ParseDigits<uint32_t>(text.substr(2), 16);
    }
    return ParseDigits<uint32_t>(text, text.starts_with('0') ? 8 : 10);
}

std::optional<IPv4Address> ParseBareIPv4(std::string_view text) noexcept {
    return ParseDotted(text, ParseIPv4Number);
}

std::optional<IPv6Address> ParseBareIPv6(std::string_view text) noexcept {
    const size_t gap = text.find("::");
    Groups groups{};
    const std::optional<size_t> before = ParseGroups(text.substr(0, gap), gap == npos, groups);
    if (gap == npos) {
        return before == kGroupCount ? std::optional(FromGroups(groups)) : std::nullopt;
    }
    Groups last{};
    const std::optional<size_t> after = ParseGroups(text.substr(gap + 2), true, last);
    if (!before || !after || *before + *after >= kGroupCount) {
        return std::nullopt;
    }
    std::copy_n(last.begin(), *after, groups.end() - *after);
    return FromGroups(groups);
}

std::optional<IPv4Address> ParseIPv4Text(std::string_view text) noexcept {
    text = UpToNul(text);
    return DropNumberAfter<uint16_t>(':', text) ? ParseBareIPv4(text) : std::nullopt;
}

std::optional<IPv6Address> ParseIPv6Text(std::string_view text) noexcept {
    text = UpToNul(text);
    if (text.starts_with('[')) {
        const size_t close = text.find(']');
        std::string_view rest = text.substr(close + 1);
        if (close == npos || !DropNumberAfter<uint16_t>(':', rest) || !rest.empty()) {
            return std::nullopt;
        }
        text = text.substr(1, close - 1);
    }
    if (!DropNumberAfter<uint32_t>('%', text)) {
        return std::nullopt;
    }
    const ptrdiff_t mostColons = text.find('.') == npos ? kGroupCount - 1 : kGroupsBeforeDottedTail;
    return std::ranges::count(text, ':') <= mostColons ? ParseBareIPv6(text) : std::nullopt;
}

std::optional<NetworkAddress> ParseAddressText(std::string_view text) noexcept {
    // A bracket and a whole group at most stand before the first colon of an IPv6 text.
    constexpr size_t kFirstColonWithin = 6;
    text = UpToNul(text);
    if (text.empty()) {
        return NetworkAddress();
    }
    if (text.find(':') < kFirstColonWithin) {
        return ParseIPv6Text(text);
    }
    return ParseIPv4Text(text);
}

}  // namespace product
