#pragma once

#include <cstddef>
#include <cstdint>

namespace product {

struct IPv4Address {
    static constexpr uint32_t kSerId = 0x58e5a230;

    uint32_t value = 0;  ///< The first octet is the most significant byte.

    friend bool operator==(const IPv4Address&, const IPv4Address&) = default;
};
static_assert(sizeof(IPv4Address) == 4);

/// A little-endian 128-bit number whose most significant 16 bits are the first group.
struct IPv6Address {
    static constexpr uint32_t kSerId = 0x5b61765e;

    uint64_t low = 0;   ///< Groups 5 to 8.
    uint64_t high = 0;  ///< Groups 1 to 4.

    friend bool operator==(const IPv6Address&, const IPv6Address&) = default;
};
static_assert(sizeof(IPv6Address) == 16);

enum class AddressFamily : uint32_t { kNone = 0, kIPv4 = 4, kIPv6 = 6 };

/// An IPv4 address kept in the room of an IPv6 one takes its first 32-bit word.
constexpr IPv4Address AsIPv4(const IPv6Address& storage) noexcept {
    return {static_cast<uint32_t>(storage.low)};
}

/// An address of either family. The bytes that its family does not use mean nothing.
struct NetworkAddress {
    static constexpr uint32_t kSerId = 0xb1550054;

    constexpr NetworkAddress() noexcept = default;
    constexpr NetworkAddress(IPv4Address v4) noexcept : address{v4.value, 0}, family(AddressFamily::kIPv4) {}
    constexpr NetworkAddress(IPv6Address v6) noexcept : address(v6), family(AddressFamily::kIPv6) {}

    IPv6Address address;
    AddressFamily family = AddressFamily::kNone;
};
static_assert(sizeof(NetworkAddress) == 24 && offsetof(NetworkAddress, family) == 16);

/// One end of a connection.
struct IpEndpoint {
    IPv6Address address;  ///< As in `NetworkAddress`.
    uint32_t scopeId = 0;
    uint16_t port = 0;
    AddressFamily family = AddressFamily::kNone;
};
static_assert(offsetof(IpEndpoint, port) == 20 && offsetof(IpEndpoint, family) == 24);

}  // namespace product
