#include "product/reports/network_records.h"

#include "common/network_address_text.h"
#include "product/events/ids.h"

namespace product {
namespace {

constexpr uint32_t kScopeFieldOfFirstHook = 3;
constexpr uint32_t kScopeFieldOfSecondHook = 7;
constexpr uint32_t kLegacyAddressField = 9;
constexpr size_t kMaxZoneLength = 15;

// A hook has no way to report a failure; the text then stays as it was.
void WriteScopeText(NetworkEndpoint& endpoint) {
    const ozra::text::IntegerText decimal(endpoint.scopeId, 10, false);
    const ozra::string_t text(decimal.Digits());
    static_cast<void>(endpoint.scopeText.AssignFromNative(text.c_str(), tessel::CodePage::kNarrow));
}

std::optional<IPv4Address> ParseOneOrFourParts(std::string_view text) noexcept {
    const auto whole = ParseIPv4Number(text);
    return whole ? IPv4Address{*whole} : ParseBareIPv4(text);
}

}  // namespace

void NetworkEndpoint::OnFieldHook(void* /*context*/, uint32_t field) {
    if (field == kScopeFieldOfFirstHook) {
        WriteScopeText(*this);
    }
}

void NetworkEndpoint::OnSecondFieldHook(void* /*context*/, uint32_t field) {
    if (field == kScopeFieldOfSecondHook) {
        WriteScopeText(*this);
    }
}

NetworkAddressRecord NetworkAddressRecord::From(const NetworkAddress& address) noexcept {
    switch (address.family) {
        case AddressFamily::kIPv4:
            return NetworkAddressRecord(AsIPv4(address.address));
        case AddressFamily::kIPv6:
            return NetworkAddressRecord(address.address);
        default:
            return {};
    }
}

bool NetworkAddressRecord::SetFromText(const char* text) {
    const std::string_view whole = text ? text : "";
    if (const auto address = ParseOneOrFourParts(whole)) {
        family = AddressFamily::kIPv4;
        ipv4 = *address;
        return true;
    }

    const size_t percent = whole.find('%');
    const bool hasZone = percent != whole.npos;
    const std::string_view zone = whole.substr(hasZone ? percent + 1 : whole.size());
    const auto address = ParseBareIPv6(whole.substr(0, percent));
    if (!address || (hasZone && zone.empty()) || zone.size() > kMaxZoneLength ||
        ozra::Failed(ipv6.scopeText.AssignFromNative(zone.data(), tessel::CodePage::kNarrow))) {
        return false;
    }
    family = AddressFamily::kIPv6;
    ipv6.address = *address;
    return true;
}

void IdsReportEvent::OnFieldHook(void* /*context*/, uint32_t field) {
    if (field == kLegacyAddressField) {
        address.family = AddressFamily::kIPv4;
        address.ipv4 = legacyAddress;
        address.ipv6.address = {};
        address.ipv6.scopeText.Erase();
    }
}

}  // namespace product
