/*
 * Pairs what the host intrusion prevention task sends with the record that reports it. The record
 * is built on the common detection report, whose part fills the first 944 bytes, and adds the
 * fields that are special to this task. Most of these are plain numbers, but the event's two flags
 * take different ways and its application text has a list of parts as its counterpart.
 */
#pragma once

// The event of the host intrusion prevention task, and its report. Fields of one name are copied.

#include "product/events/common.h"
#include "product/reports/detect_report.h"
#include "product/reports/network_records.h"

namespace product {

struct HipsEvent {
    static constexpr ozra::serid_t kSerId = 0x0b816253;

    uint64_t processId = 0;
    uint64_t firstHipsValue = 0;
    uint64_t secondHipsValue = 0;
    uint32_t action = 0;
    uint32_t origin = 0;
    ozra::wstring_t objectName;
    ozra::wstring_t detectName;
    uint32_t objectKind = 0;
    uint32_t detectGrade = 0;
    uint32_t firstHipsWord = 0;
    uint32_t secondHipsWord = 0;
    ozra::wstring_t application;  ///< May be empty.
    uint8_t firstFlag = 0;
    uint8_t secondFlag = 0;
};
static_assert(sizeof(HipsEvent) == 152 && offsetof(HipsEvent, secondHipsValue) == 16 &&
              offsetof(HipsEvent, action) == 24 && offsetof(HipsEvent, objectName) == 32 &&
              offsetof(HipsEvent, objectKind) == 96 && offsetof(HipsEvent, application) == 112 &&
              offsetof(HipsEvent, firstFlag) == 144 && offsetof(HipsEvent, secondFlag) == 145);

// The order differs from the event's: `secondHipsValue` comes first, at 944, and `firstHipsValue`
// only at 1008. A block copy would mix them up.
struct HipsReportEvent : TesselRecord<HipsReportEvent, 0xbf8d0900, DetectReportEventBase> {
    // A bit of `flags`, not a position: with this flag alone, `flags` is 4.
    static constexpr uint32_t kFirstFlag = 4;

    uint64_t secondHipsValue = 0;
    uint32_t firstHipsWord = 0;
    uint32_t secondHipsWord = 0;
    uint32_t thirdHipsWord = 0;
    TesselVector<ApplicationReportPart> applications;
    // Starts empty, like `applications`; the event has one application text and no second one that
    // would match this list.
    TesselVector<ApplicationReportPart> otherApplications;
    TesselString hipsText;
    uint32_t flags = 0;
    uint64_t firstHipsValue = 0;
    // Has a 32-bit word of its own, unlike the first flag, which is a bit in `flags`.
    uint32_t secondFlag = 0;
    std::array<uint32_t, 3> lastHipsWords = {};
};
static_assert(sizeof(HipsReportEvent) == 1032 && offsetof(HipsReportEvent, secondHipsValue) == 944 &&
              offsetof(HipsReportEvent, firstHipsWord) == 952 && offsetof(HipsReportEvent, secondHipsWord) == 956 &&
              offsetof(HipsReportEvent, thirdHipsWord) == 960 && offsetof(HipsReportEvent, applications) == 964 &&
              offsetof(HipsReportEvent, otherApplications) == 976 && offsetof(HipsReportEvent, hipsText) == 988 &&
              offsetof(HipsReportEvent, flags) == 1000 && offsetof(HipsReportEvent, firstHipsValue) == 1008 &&
              offsetof(HipsReportEvent, secondFlag) == 1016 && offsetof(HipsReportEvent, lastHipsWords) == 1020);

}  // namespace product
