/*
 * Browsing sessions, URL decisions and user complaints arrive as separate events, each with the
 * process it concerns. The URL report record regroups the fields of its event instead of copying
 * them in order, and adds a user name and a time. Complaints take another path: their record
 * extends the plain report header, keeps framework strings and is handed over through an interface
 * of its own. Offsets of the large record are asserted field by field, so any insertion has to be
 * matched there.
 */
#pragma once

// Events of the web control task, and their reports. Process ids in events are the process monitor's.

#include "product/events/common.h"
#include "product/reports/report_event.h"
#include "product/reports/report_writer.h"

namespace product {

inline constexpr uint32_t kWebControlMessageClass = 0x4bcd2e18;
inline constexpr uint32_t kWebControlMessageId = 1;

struct WebSessionEvent {
    static constexpr ozra::serid_t kSerId = 0x26c2061d;

    uint64_t processId = 0;
    ozra::wstring_t text;
};
static_assert(sizeof(WebSessionEvent) == 40);

// The one-byte fields leave gaps: `processId` is aligned up to 8 and `number` to 20. The texts
// then run from 24 to 88, and four 16-byte vectors complete the 152 bytes.
struct UrlReportEvent {
    static constexpr ozra::serid_t kSerId = 0x5ed1ff9c;

    uint8_t firstSwitch = 0;
    uint8_t secondSwitch = 0;
    uint64_t processId = 0;
    uint8_t flag = 0;
    uint32_t number = 0;
    ozra::wstring_t firstText;
    ozra::wstring_t secondText;
    ozra::vector_t<uint32_t> firstNumbers;
    ozra::vector_t<uint32_t> secondNumbers;
    ozra::vector_t<ozra::wstring_t> firstTexts;
    ozra::vector_t<ozra::wstring_t> secondTexts;
};
static_assert(sizeof(UrlReportEvent) == 152 && offsetof(UrlReportEvent, firstText) == 24);

struct ComplaintEvent {
    static constexpr ozra::serid_t kSerId = 0x5760b65e;

    uint64_t processId = 0;
    ozra::wstring_t firstText;
    ozra::wstring_t secondText;
};
static_assert(sizeof(ComplaintEvent) == 72);

// Strings and vectors take 12 bytes each here, against 32 and 16 in the events, so these members
// have to be converted one by one and cannot be copied as a block.
struct WebControlReportEvent : TesselRecord<WebControlReportEvent, 0x40ed0100, ReportEventBase> {
    uint32_t word = 0;
    uint8_t firstByte = 0;
    uint64_t value = 0;
    // Being unsigned and 32 bits wide, it lasts until 2106 before it wraps.
    uint32_t time = 0;  ///< Seconds since 1970, UTC.
    TesselString firstText;
    uint32_t number = 0;
    TesselString secondText;
    TesselVector<uint32_t> firstNumbers;
    uint8_t flag = 0;
    TesselVector<uint32_t> secondNumbers;
    // Takes up bytes 132 to 143; without it `firstTexts` and everything behind it would move.
    TesselVector<TesselString> unusedTexts;
    TesselVector<TesselString> firstTexts;
    TesselVector<TesselString> secondTexts;
    TesselString user;  ///< "domain\name"
    uint8_t secondByte = 0;
    // Begins a run of eight 32-bit switches, from 184 to 216. The order is not that of the event:
    // the second switch has index 0, the first has index 3, and the rest start as zero.
    uint32_t secondSwitch = 0;
    std::array<uint32_t, 2> middleSwitches = {};
    uint32_t firstSwitch = 0;
    std::array<uint32_t, 4> lastSwitches = {};
    uint64_t pid = 0;
    // Ends at 228; alignment to 8 brings the record to 232 bytes.
    uint32_t sessionMarker = 0;
};
static_assert(
    sizeof(WebControlReportEvent) == 232 && offsetof(WebControlReportEvent, word) == 56 &&
    offsetof(WebControlReportEvent, firstByte) == 60 && offsetof(WebControlReportEvent, value) == 64 &&
    offsetof(WebControlReportEvent, time) == 72 && offsetof(WebControlReportEvent, firstText) == 76 &&
    offsetof(WebControlReportEvent, number) == 88 && offsetof(WebControlReportEvent, secondText) == 92 &&
    offsetof(WebControlReportEvent, firstNumbers) == 104 && offsetof(WebControlReportEvent, flag) == 116 &&
    offsetof(WebControlReportEvent, secondNumbers) == 120 && offsetof(WebControlReportEvent, unusedTexts) == 132 &&
    offsetof(WebControlReportEvent, firstTexts) == 144 && offsetof(WebControlReportEvent, secondTexts) == 156 &&
    offsetof(WebControlReportEvent, user) == 168 && offsetof(WebControlReportEvent, secondByte) == 180 &&
    offsetof(WebControlReportEvent, secondSwitch) == 184 && offsetof(WebControlReportEvent, middleSwitches) == 188 &&
    offsetof(WebControlReportEvent, firstSwitch) == 196 && offsetof(WebControlReportEvent, lastSwitches) == 200 &&
    offsetof(WebControlReportEvent, pid) == 216 && offsetof(WebControlReportEvent, sessionMarker) == 224);

// Names the user but has no field for the process id of `ComplaintEvent`. The three texts fill 96
// of the 120 bytes.
struct WebControlComplaintReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0xafb7a4a8;

    ozra::wstring_t user;
    ozra::wstring_t firstText;
    ozra::wstring_t secondText;
};
static_assert(sizeof(WebControlComplaintReport) == 120);

struct IComplaintReporter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa89f0aae;

    // The argument is type-erased, so the compiler does not check which record a caller passes.
    virtual ozra::result_t OZRA_CALL WriteComplaint(const ozra::owned_anyptr_t& report) = 0;
};

}  // namespace product
