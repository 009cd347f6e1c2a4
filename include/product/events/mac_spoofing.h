/*
 * Carries the entries of a MAC spoofing event into its report. The record holds the whole event as
 * a member, so no field is translated between the two.
 */
#pragma once

#include "product/events/common.h"
#include "product/reports/report_event.h"

namespace product {

struct MacSpoofingEntry {
    uint32_t firstWord = 0;
    uint32_t secondWord = 0;
    std::optional<std::array<uint64_t, 3>> value;
    uint32_t thirdWord = 0;
    uint16_t shortWord = 0;
    std::array<uint8_t, 16> bytes = {};

    // Compares member by member and ignores padding, which a `memcmp` would not. Two entries
    // without a `value` are equal in that member, whatever bytes its storage holds.
    friend bool operator==(const MacSpoofingEntry&, const MacSpoofingEntry&) = default;
};
// The presence byte of the optional value stands at 32.
static_assert(sizeof(MacSpoofingEntry) == 64 && offsetof(MacSpoofingEntry, secondWord) == 4 &&
              offsetof(MacSpoofingEntry, value) == 8 && sizeof(MacSpoofingEntry::value) == 32 &&
              offsetof(MacSpoofingEntry, thirdWord) == 40 && offsetof(MacSpoofingEntry, shortWord) == 44 &&
              offsetof(MacSpoofingEntry, bytes) == 46);

struct MacSpoofingEvent {
    static constexpr ozra::serid_t kSerId = 0x4794cfd8;

    uint32_t firstWord = 0;
    ozra::vector_t<MacSpoofingEntry> entries;
    uint32_t lastWord = 0;
};
static_assert(sizeof(MacSpoofingEvent) == 24 && offsetof(MacSpoofingEvent, entries) == 4 &&
              offsetof(MacSpoofingEvent, lastWord) == 20);

struct MacSpoofingReportEvent : TesselRecord<MacSpoofingReportEvent, 0xb86b3027, ReportEventBase> {
    // Gives out the address of the member itself, not a copy: writes through the pointer change
    // the report, and the pointer is good only while the report lives.
    void* OZRA_CALL GetDataPtr() override { return &event; }

    MacSpoofingEvent event;
};
static_assert(sizeof(MacSpoofingReportEvent) == 80 && offsetof(MacSpoofingReportEvent, event) == 56 &&
              offsetof(MacSpoofingReportEvent, event.entries) == 60 &&
              offsetof(MacSpoofingReportEvent, event.lastWord) == 76);

}  // namespace product
