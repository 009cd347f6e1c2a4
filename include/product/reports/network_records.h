#pragma once

#include "product/network_address.h"
#include "tessel/record.h"

namespace product {

struct NetworkEndpoint : TesselRecord<NetworkEndpoint, 0xa100> {
    /// For their field, both hooks rewrite the scope text as the scope id in decimal.
    void OZRA_CALL OnFieldHook(void* context, uint32_t field) override;
    void OZRA_CALL OnSecondFieldHook(void* context, uint32_t field) override;

    IPv6Address address;
    uint32_t scopeId = 0;
    TesselString scopeText;
};
static_assert(sizeof(NetworkEndpoint) == 40 && offsetof(NetworkEndpoint, address) == 8 &&
              offsetof(NetworkEndpoint, scopeId) == 24 && offsetof(NetworkEndpoint, scopeText) == 28);

struct NetworkAddressRecord : TesselRecord<NetworkAddressRecord, 0xa000> {
    NetworkAddressRecord() noexcept = default;
    explicit NetworkAddressRecord(IPv4Address address) noexcept : family(AddressFamily::kIPv4), ipv4(address) {}
    explicit NetworkAddressRecord(const IPv6Address& address) noexcept : family(AddressFamily::kIPv6) {
        ipv6.address = address;
    }
    explicit NetworkAddressRecord(const NetworkEndpoint& endpoint) : family(AddressFamily::kIPv6), ipv6(endpoint) {}
    /// An unknown family gives the record without one.
    static NetworkAddressRecord From(const NetworkAddress& address) noexcept;

    /// Takes IPv4 as one number or four, or IPv6 with an optional "%zone". A refused text changes nothing.
    virtual bool OZRA_CALL SetFromText(const char* text);

    AddressFamily family = AddressFamily::kNone;
    IPv4Address ipv4;
    NetworkEndpoint ipv6;
};
static_assert(sizeof(NetworkAddressRecord) == 56 && offsetof(NetworkAddressRecord, family) == 8 &&
              offsetof(NetworkAddressRecord, ipv4) == 12 && offsetof(NetworkAddressRecord, ipv6) == 16);

/// A hardware address.
struct NetworkReportPart : TesselRecord<NetworkReportPart, 0xa300> {
    alignas(8) uint32_t firstBytes = 0;
    uint32_t lastBytes = 0;
    uint32_t length = 0;
};
static_assert(sizeof(NetworkReportPart) == 24 && offsetof(NetworkReportPart, firstBytes) == 8 &&
              offsetof(NetworkReportPart, lastBytes) == 12 && offsetof(NetworkReportPart, length) == 16);

struct ApplicationReportPart : TesselRecord<ApplicationReportPart, 0xbf8d1900> {
    uint64_t value = 0;
    TesselString text;
};
static_assert(sizeof(ApplicationReportPart) == 32 && offsetof(ApplicationReportPart, value) == 8 &&
              offsetof(ApplicationReportPart, text) == 16);

}  // namespace product
