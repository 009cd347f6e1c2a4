/*
 * Reports how the quarantine of a file ended. An event says who started it, which object it was
 * and whether it worked; its optional digests become texts in the report. Each of the two
 * initiators has four report ids: three use the plain record, for success, deletion and deletion
 * on restart, and one uses the failure record, which adds a result code. Two interfaces at the end
 * lead to the request that tells the user about a restart.
 */
#pragma once

// Events of the response tasks that quarantine a file or fetch a copy of it, and their reports.

#include "ozra/object/interfaces.h"
#include "product/events/common.h"
#include "product/reports/report_writer.h"

namespace product {

namespace task_type {
inline constexpr std::u16string_view kQuarantineFile = u"xdr_response_task_type_quarantine_file";
inline constexpr std::u16string_view kGetFile = u"xdr_response_task_type_get_file";
}  // namespace task_type

enum class QuarantineInitiator : uint32_t { kPrevention = 0, kSandbox = 1 };

// Optional digests are one byte longer than the digest, for the presence mark, and need no
// alignment. So `digest32` starts at the odd offset 49, which is 32 + 17, and ends at 82; padding
// makes the size 84.
struct QuarantineObjectInfo {
    ozra::string_t path;  ///< UTF-8.
    std::optional<Digest16> digest16;
    std::optional<Digest32> digest32;
};
static_assert(sizeof(QuarantineObjectInfo) == 84 && offsetof(QuarantineObjectInfo, digest16) == 32 &&
              offsetof(QuarantineObjectInfo, digest32) == 49);

struct QuarantineDetail {
    uint32_t number = 0;
    ozra::wstring_t text;
};

struct QuarantineSuccessEvent {
    static constexpr ozra::serid_t kSerId = 0x4f2c6781;

    QuarantineInitiator initiator = QuarantineInitiator::kPrevention;
    QuarantineObjectInfo object;
    bool deleted = false;
    bool needsRestart = false;  ///< The removal waits for the next restart.
    QuarantineDetail detail;
};
static_assert(sizeof(QuarantineSuccessEvent) == 128 && offsetof(QuarantineSuccessEvent, object) == 4 &&
              offsetof(QuarantineSuccessEvent, deleted) == 88 && offsetof(QuarantineSuccessEvent, needsRestart) == 89 &&
              offsetof(QuarantineSuccessEvent, detail) == 92);

// Not interchangeable with the success event, although both start alike up to `deleted`: here a
// result code stands at 92, where the success event has its detail.
struct QuarantineFailureEvent {
    static constexpr ozra::serid_t kSerId = 0x1a9a6760;

    QuarantineInitiator initiator = QuarantineInitiator::kPrevention;
    QuarantineObjectInfo object;
    bool deleted = false;
    ozra::result_t result = ozra::sOk;
    QuarantineDetail detail;
};
static_assert(sizeof(QuarantineFailureEvent) == 132 && offsetof(QuarantineFailureEvent, deleted) == 88 &&
              offsetof(QuarantineFailureEvent, result) == 92 && offsetof(QuarantineFailureEvent, detail) == 96);

struct QuarantineReportRecord : ReportHeader {
    ozra::wstring_t objectPath;
    // An empty text means that there was no digest; a digest of zeros would still give 32 digits.
    ozra::wstring_t digest16;  ///< Lower-case hexadecimal; empty when the event has none.
    ozra::wstring_t digest32;
    ozra::wstring_t detailText;
    uint32_t detailNumber = 0;
    ozra::wstring_t taskDescription;
};
static_assert(sizeof(QuarantineReportRecord) == 192 && offsetof(QuarantineReportRecord, objectPath) == 24 &&
              offsetof(QuarantineReportRecord, digest16) == 56 && offsetof(QuarantineReportRecord, digest32) == 88 &&
              offsetof(QuarantineReportRecord, detailText) == 120 &&
              offsetof(QuarantineReportRecord, detailNumber) == 152 &&
              offsetof(QuarantineReportRecord, taskDescription) == 156);

struct QuarantineFailureRecord : QuarantineReportRecord {
    /// Stands for `ozra::eProhibited`.
    static constexpr ozra::result_t kQuarantineProhibited = 0xad830001;

    // The base's last field ends at 188 and its size is 192. Where the ABI lets a derived class
    // use the tail padding of its base, a plain 4-byte field could land at 188; the alignment
    // keeps it at 192.
    alignas(8) ozra::result_t result = ozra::sOk;
};
static_assert(sizeof(QuarantineFailureRecord) == 200 && offsetof(QuarantineFailureRecord, result) == 192);

using PreventionQuarantineSuccessReport = Tagged<QuarantineReportRecord, 0x0b02a186>;
using PreventionQuarantineDeleteReport = Tagged<QuarantineReportRecord, 0x8f2f95af>;
using PreventionQuarantineDeleteOnRebootReport = Tagged<QuarantineReportRecord, 0x2441c57f>;
using PreventionQuarantineFailedReport = Tagged<QuarantineFailureRecord, 0x5b7deed9>;
using SandboxQuarantineSuccessReport = Tagged<QuarantineReportRecord, 0x1c389bea>;
using SandboxQuarantineDeleteReport = Tagged<QuarantineReportRecord, 0x02abba31>;
using SandboxQuarantineDeleteOnRebootReport = Tagged<QuarantineReportRecord, 0xebe90824>;
using SandboxQuarantineFailedReport = Tagged<QuarantineFailureRecord, 0xaa6a0287>;

struct IRebootRequest : ozra::IObject {
    static constexpr uint32_t kComputerRestart = 2;

    // Virtual calls go by position in the table. The reserved slots hold the places before
    // `RequestRestart`, so changing their numbers or moving the method would make callers reach
    // another slot.
    OZRA_RESERVED_SLOTS(3, 21)
    /// Tells the user that a restart is needed.
    virtual ozra::result_t OZRA_CALL RequestRestart(uint32_t kind, uint32_t flags) = 0;
};

struct IRebootRequestService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa212344d;

    // `IRebootRequest` declares no interface id of its own, so this method is the way to get one.
    // The slots before it must keep their numbers here too.
    OZRA_RESERVED_SLOTS(3, 5)
    virtual ozra::result_t OZRA_CALL GetRebootRequest(IRebootRequest** request) = 0;
};

}  // namespace product
