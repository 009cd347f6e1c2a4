/*
 * Describes one network connection in three forms. The event comes in with wide texts;
 * `FirewallConnectionInfo` is the smaller form that the sink gets first, with UTF-8 text and
 * endpoints held in tagged unions; the record is the form that is reported, with addresses, MAC
 * parts and applications in record types. A and B mark the two ends, and an address belongs with
 * the port of the same letter in every form. The asserts keep the layouts fixed.
 */
#pragma once

// The event of the firewall task, its report and its summary. Fields of one name are copied.

#include "product/events/common.h"
#include "product/reports/network_records.h"
#include "product/reports/report_event.h"

namespace product {

// The fields are packed by size, not by meaning: the three single bytes end at 55, one byte of
// padding follows, and `secondWord` starts at 56.
struct FirewallEvent {
    static constexpr ozra::serid_t kSerId = 0xc86dd983;

    ozra::wstring_t firstText;
    uint64_t value = 0;
    uint32_t pid = 0;
    uint32_t firstWord = 0;
    uint32_t protocol = 0;  ///< An IANA protocol number.
    uint8_t firstByte = 0;
    uint8_t secondByte = 0;
    uint8_t thirdByte = 0;
    uint32_t secondWord = 0;
    uint32_t action = 0;
    NetworkAddress addressA;
    NetworkAddress addressB;
    uint16_t portA = 0;
    uint16_t portB = 0;
    uint8_t firstFlag = 0;
    uint8_t secondFlag = 0;
    uint32_t ruleType = 0;  ///< 0 or 1.
    uint32_t thirdWord = 0;
    ozra::wstring_t secondText;
};
static_assert(sizeof(FirewallEvent) == 160 && offsetof(FirewallEvent, value) == 32 &&
              offsetof(FirewallEvent, pid) == 40 && offsetof(FirewallEvent, protocol) == 48 &&
              offsetof(FirewallEvent, firstByte) == 52 && offsetof(FirewallEvent, secondWord) == 56 &&
              offsetof(FirewallEvent, addressA) == 64 && offsetof(FirewallEvent, addressB) == 88 &&
              offsetof(FirewallEvent, portA) == 112 && offsetof(FirewallEvent, firstFlag) == 116 &&
              offsetof(FirewallEvent, ruleType) == 120 && offsetof(FirewallEvent, secondText) == 128);

struct FirewallReportEvent : TesselRecord<FirewallReportEvent, 0xbf8d1800, ReportEventBase> {
    // Each constant is a separate bit, so both fit into `flags` at once: the first alone gives 1,
    // the second alone 2, and both together 3.
    static constexpr uint32_t kFirstFlag = 1;
    static constexpr uint32_t kSecondFlag = 2;

    TesselString firstText;
    TesselString secondText;
    // The default is 4294967295, with just the low 32 bits set, and not the largest 64-bit value.
    // A test for an untouched field has to compare with `UINT32_MAX`.
    uint64_t value = UINT32_MAX;
    uint32_t firstWord = 0;
    uint32_t thirdWord = 0;
    uint32_t secondWord = 3;
    uint32_t ruleKind = 0;  ///< 2 for rule type 0, 1 for rule type 1.
    uint32_t unusedWord = 1;
    uint32_t action = 0;
    // The event holds this in 32 bits and the record in 8. IANA protocol numbers end at 255, so
    // they fit: TCP, which is 6, stays 6.
    uint8_t protocol = 0;
    uint8_t firstByte = 0;
    // The ports lie far apart here, B at 114 and A at 234, while the event has A at 112 and B
    // right after it. Copy them one at a time.
    uint16_t portB = 0;
    int32_t index = -1;
    NetworkAddressRecord addressA;
    NetworkAddressRecord addressB;
    uint8_t secondByte = 0;
    uint8_t thirdByte = 0;
    uint16_t portA = 0;
    NetworkReportPart macA;
    NetworkReportPart macB;
    uint16_t shortWord = 0;
    uint32_t flags = 0;
    TesselVector<ApplicationReportPart> applications;
};
static_assert(sizeof(FirewallReportEvent) == 312 && offsetof(FirewallReportEvent, firstText) == 56 &&
              offsetof(FirewallReportEvent, secondText) == 68 && offsetof(FirewallReportEvent, value) == 80 &&
              offsetof(FirewallReportEvent, firstWord) == 88 && offsetof(FirewallReportEvent, thirdWord) == 92 &&
              offsetof(FirewallReportEvent, secondWord) == 96 && offsetof(FirewallReportEvent, ruleKind) == 100 &&
              offsetof(FirewallReportEvent, unusedWord) == 104 && offsetof(FirewallReportEvent, action) == 108 &&
              offsetof(FirewallReportEvent, protocol) == 112 && offsetof(FirewallReportEvent, firstByte) == 113 &&
              offsetof(FirewallReportEvent, portB) == 114 && offsetof(FirewallReportEvent, index) == 116 &&
              offsetof(FirewallReportEvent, addressA) == 120 && offsetof(FirewallReportEvent, addressB) == 176 &&
              offsetof(FirewallReportEvent, secondByte) == 232 && offsetof(FirewallReportEvent, thirdByte) == 233 &&
              offsetof(FirewallReportEvent, portA) == 234 && offsetof(FirewallReportEvent, macA) == 240 &&
              offsetof(FirewallReportEvent, macB) == 264 && offsetof(FirewallReportEvent, shortWord) == 288 &&
              offsetof(FirewallReportEvent, flags) == 292 && offsetof(FirewallReportEvent, applications) == 296);

// `family` tells which union member holds the address, so whoever writes one member must set
// `family` along with it, and a reader must check it first.
struct FirewallEndpoint {
    struct V4 {
        uint32_t address;
        uint16_t port;
    };
    struct V6 {
        std::array<uint64_t, 2> address;  ///< Low half first, as in `IPv6Address`.
        uint32_t scopeId;
        uint16_t port;
    };

    // The initializer names the larger member. `V4` takes only the first 8 bytes, which lie within
    // the first half of the IPv6 address, so the bytes of its fields start as zero too, in line
    // with the IPv4 default of `family`.
    union {
        V6 v6 = {};
        V4 v4;
    };
    AddressFamily family = AddressFamily::kIPv4;
};
static_assert(sizeof(FirewallEndpoint) == 32 && offsetof(FirewallEndpoint, family) == 24 &&
              offsetof(FirewallEndpoint::V4, port) == 4 && offsetof(FirewallEndpoint::V6, scopeId) == 16 &&
              offsetof(FirewallEndpoint::V6, port) == 20);

struct FirewallConnectionInfo {
    FirewallEndpoint endpointA;
    FirewallEndpoint endpointB;
    // The default lies outside the protocol numbers 0 to 255, so it cannot be mistaken for
    // protocol 0, which is a real one.
    uint32_t protocol = UINT32_MAX;
    uint64_t processValue = 0;      ///< The process monitor's id of the process.
    // Look at this before `processValue`: while it is 0, the zero in that field is a default and
    // not an id.
    uint32_t processValueKind = 0;  ///< 1 when there is one.
    ozra::string_t text;            ///< UTF-8.
    bool flag = false;
};
static_assert(sizeof(FirewallConnectionInfo) == 120 && offsetof(FirewallConnectionInfo, endpointB) == 32 &&
              offsetof(FirewallConnectionInfo, protocol) == 64 &&
              offsetof(FirewallConnectionInfo, processValue) == 72 &&
              offsetof(FirewallConnectionInfo, processValueKind) == 80 &&
              offsetof(FirewallConnectionInfo, text) == 84 && offsetof(FirewallConnectionInfo, flag) == 116);

/// Gets each connection before it is reported.
struct IFirewallConnectionSink : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x1e151aff;

    virtual ozra::result_t OZRA_CALL OnConnection(const FirewallConnectionInfo& connection) = 0;
};

}  // namespace product
