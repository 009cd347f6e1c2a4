/*
 * Defines the detections of the log inspector and what is reported for them. Seven predefined
 * detections share one event layout and one report layout, so the serialization id is what tells
 * them apart. An unresolved local user comes in with the same event layout but is reported as
 * plain text. Custom detections have details as well, and repeated ones are covered by a start and
 * an end report.
 */
#pragma once

// Detections of the log inspector, and their reports.

#include "product/events/common.h"
#include "product/reports/report_writer.h"

namespace product {

struct LogInspectorEvent {
    ozra::wstring_t text;
};
static_assert(sizeof(LogInspectorEvent) == 32);

using BruteForceEvent = Tagged<LogInspectorEvent, 0x5135618e>;
using EventLogAbuseEvent = Tagged<LogInspectorEvent, 0xadbd8890>;
using NewServiceEvent = Tagged<LogInspectorEvent, 0x2af3d607>;
using ExplicitCredentialsEvent = Tagged<LogInspectorEvent, 0x4e379af9>;
using ForgedKerberosEvent = Tagged<LogInspectorEvent, 0x457f0f78>;
using AdminGroupChangeEvent = Tagged<LogInspectorEvent, 0x0fbb7487>;
using NetworkLogonEvent = Tagged<LogInspectorEvent, 0x7a98f849>;
using UnresolvedLocalUserEvent = Tagged<LogInspectorEvent, 0x26a93e6b>;

struct CustomDetectionEvent {
    static constexpr ozra::serid_t kSerId = 0x74631822;

    ozra::wstring_t text;  ///< Detections with the same text are aggregated.
    // Not part of what groups detections: two with the text "x" and the details "a" and "b" belong
    // to one aggregation.
    ozra::wstring_t details;
};
static_assert(sizeof(CustomDetectionEvent) == 64);

struct LogInspectorPredefinedReport : ReportHeader {
    ozra::wstring_t text;
    // The seven values match the seven predefined reports below; the report on an unresolved user
    // has no number. The field ends at 60, and alignment rounds the structure up to 64.
    uint32_t index = 0;  ///< The detection's number, 0 to 6.
};
static_assert(sizeof(LogInspectorPredefinedReport) == 64 && offsetof(LogInspectorPredefinedReport, index) == 56);

using BruteForceReport = Tagged<LogInspectorPredefinedReport, 0x054c21f0>;
using EventLogAbuseReport = Tagged<LogInspectorPredefinedReport, 0xcbe2b748>;
using NewServiceReport = Tagged<LogInspectorPredefinedReport, 0x9c956fc6>;
using ExplicitCredentialsReport = Tagged<LogInspectorPredefinedReport, 0xd94431b7>;
using ForgedKerberosReport = Tagged<LogInspectorPredefinedReport, 0x5fb63143>;
using AdminGroupChangeReport = Tagged<LogInspectorPredefinedReport, 0x7935f9c1>;
using NetworkLogonReport = Tagged<LogInspectorPredefinedReport, 0xa1f1c14f>;

using LogInspectorUnresolvedUserReport = Tagged<TextReport, 0x86d8837e>;
using LogInspectorAggregationStartReport = Tagged<TextReport, 0x54b90848>;

struct LogInspectorCustomReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0xe3fc5087;

    ozra::wstring_t text;
    ozra::wstring_t details;
};
static_assert(sizeof(LogInspectorCustomReport) == 88);

// Has the text of the group and its totals but no details, since these can differ within one
// group.
struct LogInspectorAggregationEndReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0x6282e730;

    ozra::wstring_t text;
    AggregationTotals totals;
};
static_assert(sizeof(LogInspectorAggregationEndReport) == 80 &&
              offsetof(LogInspectorAggregationEndReport, totals) == 56);

/// Gets a line for each detection that is reported singly.
struct ITextMessageSink : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xfd4ce0a9;

    // The events hold wide text, so a line has to be converted to UTF-8 before this call.
    virtual ozra::result_t OZRA_CALL OnText(const ozra::string_t& utf8) = 0;
};

}  // namespace product
