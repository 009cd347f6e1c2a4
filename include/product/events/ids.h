/*
 * Carries a detected network attack from the intrusion detection task to its report. The event
 * keeps optional values as optionals and its result as one enumeration; the record spreads these
 * over plain fields, with a separate word for each outcome. The address of an event that was
 * reported then goes to an optional sink. The asserts hold the offsets of both structures in
 * place.
 */
#pragma once

// Events of the intrusion detection task, and their report.

#include "product/events/common.h"
#include "product/reports/network_records.h"
#include "product/reports/report_event.h"

namespace product {

struct IdsEvent {
    static constexpr ozra::serid_t kSerId = 0xd1bf1e43;
    /// Each but `kNone` sets one flag of the report.
    enum class Outcome : uint32_t { kNone = 0, kFirst = 1, kSecond = 2, kThird = 3 };

    uint32_t mode = 0;
    Outcome outcome = Outcome::kNone;
    uint32_t protocol = 0;
    uint64_t value = 0;
    NetworkAddress address;
    ozra::string_t attackName;
    // Absent and 0 are different here. The report's port fields are plain numbers that start at 0,
    // so they have no separate mark for an absent port.
    std::optional<uint16_t> firstPort;
    ozra::vector_t<NetworkAddress> furtherAddresses;
    std::optional<uint16_t> secondPort;
    std::array<uint8_t, 6> mac = {};
};
static_assert(sizeof(IdsEvent) == 112 && offsetof(IdsEvent, outcome) == 4 && offsetof(IdsEvent, protocol) == 8 &&
              offsetof(IdsEvent, value) == 16 && offsetof(IdsEvent, address) == 24 &&
              offsetof(IdsEvent, attackName) == 48 && offsetof(IdsEvent, firstPort) == 80 &&
              offsetof(IdsEvent, furtherAddresses) == 84 && offsetof(IdsEvent, secondPort) == 100 &&
              offsetof(IdsEvent, mac) == 104);

// The address is present twice: as the four bytes of `legacyAddress` and as the fuller `address`
// record. The hook derives the second from the first, so `legacyAddress` must hold its value
// before the hook runs for its field.
struct IdsReportEvent : TesselRecord<IdsReportEvent, 0xee4f7000, ReportEventBase> {
    /// For its field, rebuilds `address` from `legacyAddress`.
    void OZRA_CALL OnFieldHook(void* context, uint32_t field) override;

    uint32_t origin = 0x10003;
    uint32_t action = 0;  ///< Also the id of the message.
    uint32_t objectKind = 0;
    uint32_t detectKind = 0;
    uint64_t value = 0;
    TesselString attackName;
    uint8_t protocol = 0;
    IPv4Address legacyAddress;
    uint16_t firstPort = 0;
    uint32_t word = 0;
    int32_t index = -1;
    NetworkAddressRecord address;
    NetworkReportPart mac;
    uint16_t shortWord = 0;
    // The three outcome words are not in numeric order: the second stands at 196, the first at 200
    // and the third at 204. An event with `kFirst` sets the middle one and leaves the others 0, so
    // an outcome number must not serve as an index.
    uint32_t secondOutcome = 0;
    uint32_t firstOutcome = 0;
    uint32_t thirdOutcome = 0;
    TesselVector<NetworkAddressRecord> furtherAddresses;
    uint16_t secondPort = 0;
    // Keeps a yes or no, not the mode itself: mode 1 gives 1, while modes 0 and 2 both give 0.
    uint32_t modeIsOne = 0;
};
static_assert(sizeof(IdsReportEvent) == 232 && offsetof(IdsReportEvent, origin) == 56 &&
              offsetof(IdsReportEvent, action) == 60 && offsetof(IdsReportEvent, objectKind) == 64 &&
              offsetof(IdsReportEvent, detectKind) == 68 && offsetof(IdsReportEvent, value) == 72 &&
              offsetof(IdsReportEvent, attackName) == 80 && offsetof(IdsReportEvent, protocol) == 92 &&
              offsetof(IdsReportEvent, legacyAddress) == 96 && offsetof(IdsReportEvent, firstPort) == 100 &&
              offsetof(IdsReportEvent, word) == 104 && offsetof(IdsReportEvent, index) == 108 &&
              offsetof(IdsReportEvent, address) == 112 && offsetof(IdsReportEvent, mac) == 168 &&
              offsetof(IdsReportEvent, shortWord) == 192 && offsetof(IdsReportEvent, secondOutcome) == 196 &&
              offsetof(IdsReportEvent, firstOutcome) == 200 && offsetof(IdsReportEvent, thirdOutcome) == 204 &&
              offsetof(IdsReportEvent, furtherAddresses) == 208 && offsetof(IdsReportEvent, secondPort) == 220 &&
              offsetof(IdsReportEvent, modeIsOne) == 224);

/// Optional. Gets the address of each event that was reported.
struct IIdsAddressSink : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xe2c42f50;

    // The address may be absent, so an implementation has to test the optional before it reads the
    // value.
    virtual ozra::result_t OZRA_CALL OnAddress(const std::optional<NetworkAddress>& address) = 0;
};
static_assert(sizeof(std::optional<NetworkAddress>) == 32);

}  // namespace product
