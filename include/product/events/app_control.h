#pragma once

// The event of the application control task, and its report. A numbered field of the report is a copy of the
// event's field of the same name.

#include "product/events/common.h"
#include "product/reports/report_event.h"

namespace product {

struct AppControlEvent {
    static constexpr ozra::serid_t kSerId = 0x79fdb7ef;

    uint64_t value = 0;
    ozra::wstring_t text1, text2, text3, text4, text5, text6, text7, text8, text9, text10, text11, text12, text13;
    uint64_t processId = 0;
    ozra::wstring_t text14;
    uint32_t word1 = 0, word2 = 0, word3 = 0;
    ozra::wstring_t text15;
    uint32_t flag = 0;
    ozra::wstring_t text16, text17;
    uint32_t markedId = 0;  ///< The top bit is the mark.
    uint32_t word4 = 0, word5 = 0;
};
static_assert(sizeof(AppControlEvent) == 592 && offsetof(AppControlEvent, text1) == 8 &&
              offsetof(AppControlEvent, processId) == 424 && offsetof(AppControlEvent, text14) == 432 &&
              offsetof(AppControlEvent, word1) == 464 && offsetof(AppControlEvent, text15) == 476 &&
              offsetof(AppControlEvent, flag) == 508 && offsetof(AppControlEvent, text16) == 512 &&
              offsetof(AppControlEvent, markedId) == 576 && offsetof(AppControlEvent, word5) == 584);

struct AppControlReportEvent : TesselRecord<AppControlReportEvent, 0x60e8edb5, ReportEventBase> {
    uint32_t leadingWord = 0;
    uint8_t leadingByte = 0;
    uint64_t leadingValue = 0;
    int32_t time = -1;  ///< Seconds since 1970, UTC.
    TesselString text4, text5;
    uint64_t value = 0;
    TesselString text3, text6, text8, text2, text15;
    uint32_t flag = 0;  ///< 0 or 1.
    TesselString unusedText;
    uint32_t id = 0;
    TesselString text17, text16;
    uint32_t idMark = 0;
    TesselString text1;
    uint32_t firstUnusedWord = 0;
    TesselString text7, text14, text9, text10, text11, text12, text13;
    uint32_t word3 = 0, word2 = 0, word1 = 0;
    uint32_t secondUnusedWord = 0;
    uint32_t word4 = 0, word5 = 0;
    uint32_t thirdUnusedWord = 0;
};
static_assert(sizeof(AppControlReportEvent) == 352 && offsetof(AppControlReportEvent, leadingWord) == 56 &&
              offsetof(AppControlReportEvent, leadingByte) == 60 &&
              offsetof(AppControlReportEvent, leadingValue) == 64 && offsetof(AppControlReportEvent, time) == 72 &&
              offsetof(AppControlReportEvent, text4) == 76 && offsetof(AppControlReportEvent, text5) == 88 &&
              offsetof(AppControlReportEvent, value) == 104 && offsetof(AppControlReportEvent, text3) == 112 &&
              offsetof(AppControlReportEvent, text6) == 124 && offsetof(AppControlReportEvent, text8) == 136 &&
              offsetof(AppControlReportEvent, text2) == 148 && offsetof(AppControlReportEvent, text15) == 160 &&
              offsetof(AppControlReportEvent, flag) == 172 && offsetof(AppControlReportEvent, unusedText) == 176 &&
              offsetof(AppControlReportEvent, id) == 188 && offsetof(AppControlReportEvent, text17) == 192 &&
              offsetof(AppControlReportEvent, text16) == 204 && offsetof(AppControlReportEvent, idMark) == 216 &&
              offsetof(AppControlReportEvent, text1) == 220 &&
              offsetof(AppControlReportEvent, firstUnusedWord) == 232 &&
              offsetof(AppControlReportEvent, text7) == 236 && offsetof(AppControlReportEvent, text14) == 248 &&
              offsetof(AppControlReportEvent, text9) == 260 && offsetof(AppControlReportEvent, text10) == 272 &&
              offsetof(AppControlReportEvent, text11) == 284 && offsetof(AppControlReportEvent, text12) == 296 &&
              offsetof(AppControlReportEvent, text13) == 308 && offsetof(AppControlReportEvent, word3) == 320 &&
              offsetof(AppControlReportEvent, word2) == 324 && offsetof(AppControlReportEvent, word1) == 328 &&
              offsetof(AppControlReportEvent, secondUnusedWord) == 332 &&
              offsetof(AppControlReportEvent, word4) == 336 && offsetof(AppControlReportEvent, word5) == 340 &&
              offsetof(AppControlReportEvent, thirdUnusedWord) == 344);

}  // namespace product
