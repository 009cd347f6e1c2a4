#pragma once

// The host's channel for reports that are Tessel records.
//
// The meaning of most fields of these records belongs to the tasks and to the host's consumers. A field that is
// named by its type or its place is one that this module only copies, or leaves at its default.

#include "tessel/record.h"

namespace product {

inline constexpr uint32_t kReportMessageClass = 0x10f87d4c;

struct ReportEventBase : TesselRecord<ReportEventBase, 0x161600> {
    uint64_t processId = UINT64_MAX;
    uint32_t taskId = UINT32_MAX;
    uint32_t sessionId = UINT32_MAX;
    uint32_t taskSessionId = UINT32_MAX;
    TesselString componentName;
    TesselString taskName;
    uint32_t baseWord = 0;
};
static_assert(sizeof(ReportEventBase) == 56 && offsetof(ReportEventBase, processId) == 8 &&
              offsetof(ReportEventBase, taskId) == 16 && offsetof(ReportEventBase, sessionId) == 20 &&
              offsetof(ReportEventBase, taskSessionId) == 24 && offsetof(ReportEventBase, componentName) == 28 &&
              offsetof(ReportEventBase, taskName) == 40 && offsetof(ReportEventBase, baseWord) == 52);

struct ReportMessageSender : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xef9425bb;

    /// The object through which reports are sent. It is borrowed.
    virtual ozra::result_t OZRA_CALL GetTesselObject(TesselObject** object) = 0;
};

}  // namespace product
