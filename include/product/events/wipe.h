#pragma once

// Events of the wipe task, and their reports, which are copies of them.

#include "product/events/common.h"
#include "product/reports/report_event.h"

namespace product::wipe {

inline constexpr uint32_t kWipeRecordId = 0x73a29024;

struct WipeObjectEvent {
    static constexpr ozra::serid_t kSerId = 0xa02fdbe1;

    uint32_t firstWord = 0;
    uint32_t secondWord = 0;
    ozra::wstring_t text;
};
static_assert(sizeof(WipeObjectEvent) == 40);

struct WipeStatisticsEvent {
    static constexpr ozra::serid_t kSerId = 0xb422165c;

    std::array<uint32_t, 12> words = {};
};
static_assert(sizeof(WipeStatisticsEvent) == 48);

struct WipeObjectReportEvent : TesselRecord<WipeObjectReportEvent, 0x5fd0241e, ReportEventBase> {
    WipeObjectEvent event;
};
static_assert(sizeof(WipeObjectReportEvent) == 96 && offsetof(WipeObjectReportEvent, event.firstWord) == 56 &&
              offsetof(WipeObjectReportEvent, event.secondWord) == 60 &&
              offsetof(WipeObjectReportEvent, event.text) == 64);

struct WipeStatisticsReportEvent : TesselRecord<WipeStatisticsReportEvent, 0x4bdde9a3, ReportEventBase> {
    /// Unlike the other reports, it does not pass for its base, so the report base is skipped on purpose.
    bool OZRA_CALL IsKindOf(ozra::serid_t serId) const override {
        return serId == kSerId || cSerObj::IsKindOf(serId);  // NOLINT(bugprone-parent-virtual-call)
    }

    WipeStatisticsEvent event;
};
static_assert(sizeof(WipeStatisticsReportEvent) == 104 && offsetof(WipeStatisticsReportEvent, event) == 56);

}  // namespace product::wipe
