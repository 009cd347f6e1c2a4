#pragma once

// The text forms of network addresses.

#include <optional>
#include <string_view>

#include "ozra/types/string.h"
#include "product/network_address.h"

namespace product {

/// A port or scope id of 0 is not written.
ozra::string_t FormatIPv4Text(IPv4Address address, uint16_t port = 0);
/// Compresses the first run of zero groups, which need not be the longest.
ozra::string_t FormatIPv6Text(const IPv6Address& address, uint32_t scopeId = 0, uint16_t port = 0);
/// Both are empty for a family other than 4 and 6.
ozra::string_t FormatAddressText(const NetworkAddress& address);
ozra::string_t FormatEndpointText(const IpEndpoint& endpoint);

/// A number as in a dotted address: hexadecimal after "0x", octal after "0", else decimal. At most 32 bits.
std::optional<uint32_t> ParseIPv4Number(std::string_view text) noexcept;
/// Exactly four such numbers, each an octet, and nothing else.
std::optional<IPv4Address> ParseBareIPv4(std::string_view text) noexcept;
/// The groups of RFC 4291 and nothing else: no brackets and no zone.
std::optional<IPv6Address> ParseBareIPv6(std::string_view text) noexcept;

/// These read up to a NUL, and check but drop a port and a scope id.
std::optional<IPv4Address> ParseIPv4Text(std::string_view text) noexcept;
std::optional<IPv6Address> ParseIPv6Text(std::string_view text) noexcept;
/// The empty text is the address without a family.
std::optional<NetworkAddress> ParseAddressText(std::string_view text) noexcept;

}  // namespace product
