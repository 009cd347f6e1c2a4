/*
 * Detections and plain URL notices are described here first as compact events, then as report
 * records that share one large detection base. Each record appends its own few fields at offset
 * 944, and several end up the same size, so the serialization id and not the length tells them
 * apart. Text is held as 32-byte framework strings in the events and mostly as 12-byte Tessel
 * strings in the records. The static asserts fix both layouts at build time.
 */
#pragma once

// Events of the web anti-malware task, and their reports.

#include "product/events/common.h"
#include "product/network_address.h"
#include "product/reports/detect_report.h"

namespace product::webav {

/// For the reports of `UrlEvent`s.
inline constexpr uint32_t kVerdictMessageClass = 0xe532519d;

enum class SubKind : uint32_t { kFirst = 0, kSecond = 1, kListed = 2 };

struct ObjectDetectEvent {
    static constexpr ozra::serid_t kSerId = 0x96574d5d;

    SubKind subKind = SubKind::kFirst;
    uint32_t detectType = 0;  ///< 0 to 2.
    uint64_t processId = 0;
    ozra::wstring_t url;
    ozra::wstring_t secondText;
};
static_assert(sizeof(ObjectDetectEvent) == 80 && offsetof(ObjectDetectEvent, processId) == 8 &&
              offsetof(ObjectDetectEvent, url) == 16 && offsetof(ObjectDetectEvent, secondText) == 48);

// As large as `ObjectDetectEvent`, and laid out alike up to the end of `url` at 48; from there on
// the bytes mean something else.
struct LinkDetectEvent {
    static constexpr ozra::serid_t kSerId = 0xec1db404;

    SubKind subKind = SubKind::kFirst;
    uint32_t detectType = 0;  ///< 0 or 1.
    uint64_t processId = 0;
    ozra::wstring_t url;
    // Independent of `address.family`: setting `address` alone leaves this false. Seven bytes of
    // padding follow, because `address` is aligned to 8.
    bool hasAddress = false;
    NetworkAddress address;
};
static_assert(sizeof(LinkDetectEvent) == 80 && offsetof(LinkDetectEvent, url) == 16 &&
              offsetof(LinkDetectEvent, hasAddress) == 48 && offsetof(LinkDetectEvent, address) == 56);

// One layout for the four aliases below, which differ in nothing but their id.
struct UrlEvent {
    uint64_t processId = 0;
    ozra::wstring_t url;
};
static_assert(sizeof(UrlEvent) == 40 && offsetof(UrlEvent, url) == 8);

using ObjectVerdictEvent = Tagged<UrlEvent, 0x761ce7fe>;
using LinkVerdictEvent = Tagged<UrlEvent, 0x56bf1675>;
using BlackListReportEvent = Tagged<UrlEvent, 0xe0b14b4f>;
using WhiteListReportEvent = Tagged<UrlEvent, 0xc2858006>;

struct WebAvReportEvent : TesselRecord<WebAvReportEvent, 0x69846b21, DetectReportEventBase> {
    uint32_t detectCode = 0;
    uint64_t value = 0;
};
static_assert(sizeof(WebAvReportEvent) == 960 && offsetof(WebAvReportEvent, detectCode) == 944 &&
              offsetof(WebAvReportEvent, value) == 952);

// The text ends at 944 + 12 = 956, and alignment to 8 rounds the size up to 960.
struct WebAvReportEventB : TesselRecord<WebAvReportEventB, 0x7723bb67, DetectReportEventBase> {
    TesselString text;
};
static_assert(sizeof(WebAvReportEventB) == 960 && offsetof(WebAvReportEventB, text) == 944);

struct WebAvReportEventC : TesselRecord<WebAvReportEventC, 0xfb80200, DetectReportEventBase> {
    TesselString text;
    // Begins at 956, in bytes that are tail padding in `WebAvReportEventB`, and ends at 964, which
    // rounds up to 968.
    std::array<uint32_t, 2> words = {};
};
static_assert(sizeof(WebAvReportEventC) == 968 && offsetof(WebAvReportEventC, text) == 944 &&
              offsetof(WebAvReportEventC, words) == 956);

struct WebAvReportEventD : TesselRecord<WebAvReportEventD, 0xfb80100, DetectReportEventBase> {
    // Starts at 1, not at 0 as in `WebAvReportEvent`, so a record whose code is never set still
    // carries 1.
    uint32_t detectCode = 1;
    // Half the width of the events' `processId`; assigning one directly would drop its upper 32
    // bits.
    uint32_t pid = 0;
    // A 32-byte framework string, unlike the text in the sibling records, which puts `word` at 952
    // + 32 = 984.
    ozra::wstring_t secondText;
    uint32_t word = 0;
};
static_assert(sizeof(WebAvReportEventD) == 992 && offsetof(WebAvReportEventD, detectCode) == 944 &&
              offsetof(WebAvReportEventD, pid) == 948 && offsetof(WebAvReportEventD, secondText) == 952 &&
              offsetof(WebAvReportEventD, word) == 984);

struct WebAvReportEventE : TesselRecord<WebAvReportEventE, 0xc8568ab7, DetectReportEventBase> {
    uint32_t pid = 0;
    TesselString url;
};
static_assert(sizeof(WebAvReportEventE) == 960 && offsetof(WebAvReportEventE, pid) == 944 &&
              offsetof(WebAvReportEventE, url) == 948);

/// Gets a code for each detection that was reported.
struct IDetectCodeSink : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x1f9d4bac;

    virtual ozra::result_t OZRA_CALL OnDetect(uint32_t code) = 0;
};

}  // namespace product::webav
