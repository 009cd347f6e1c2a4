/*
 * Fixes the memory layout of everything that passes through file integrity reporting. Change
 * events and not-found events come in, each naming a rule; the settings tie a rule's name to its
 * scopes, and the reports show scopes where the events have the name. A burst of changes is
 * reported by a start and an end report instead of one by one. A change can also go to an optional
 * sink in a shape of its own. The asserts pin sizes and offsets, so moving or resizing a checked
 * field stops the build.
 */
#pragma once

// Events of the file integrity monitor, and their reports. Lists in reports are joined with ";".

#include "product/events/common.h"
#include "product/reports/report_writer.h"

namespace product {

enum class IntegritySeverity : uint32_t { kInfo = 0, kWarning = 1, kCritical = 2 };

// The reports below have no fields for `flag`, `value` and the digests; these travel in
// `FileChangeInfo` instead.
struct FileChangeEvent {
    static constexpr ozra::serid_t kSerId = 0xe4e94b18;

    IntegritySeverity severity = IntegritySeverity::kInfo;
    ozra::wstring_t description;
    ozra::wstring_t ruleName;
    uint32_t detail = 0;
    uint32_t flag = 0;
    // `flag` ends at 76, and the 8-byte alignment of this field moves it to 80, which leaves four
    // bytes of padding.
    uint64_t value = 0;
    ozra::wstring_t object;
    Digest16 digest16 = {};
    Digest32 digest32 = {};
};
static_assert(sizeof(FileChangeEvent) == 168 && offsetof(FileChangeEvent, description) == 4 &&
              offsetof(FileChangeEvent, ruleName) == 36 && offsetof(FileChangeEvent, detail) == 68 &&
              offsetof(FileChangeEvent, flag) == 72 && offsetof(FileChangeEvent, value) == 80 &&
              offsetof(FileChangeEvent, object) == 88 && offsetof(FileChangeEvent, digest16) == 120 &&
              offsetof(FileChangeEvent, digest32) == 136);

struct ObjectsNotFoundEvent {
    static constexpr ozra::serid_t kSerId = 0x11105a30;

    ozra::wstring_t ruleName;
    ozra::wstring_t description;
    IntegritySeverity severity = IntegritySeverity::kInfo;
    ozra::vector_t<ozra::wstring_t> firstObjects;
    ozra::vector_t<ozra::wstring_t> secondObjects;
};
static_assert(sizeof(ObjectsNotFoundEvent) == 100 && offsetof(ObjectsNotFoundEvent, severity) == 64 &&
              offsetof(ObjectsNotFoundEvent, firstObjects) == 68 &&
              offsetof(ObjectsNotFoundEvent, secondObjects) == 84);

/// What the profile "FileIntegrityMonitor" gives as its settings.
struct FileIntegrityMonitorSettings {
    static constexpr ozra::serid_t kSerId = 0x8346e05c;

    // Links the name that an event carries to the scopes that a report shows: a rule with the
    // scopes "A" and "B" gives the `ruleScopes` "A;B".
    struct Rule {
        ozra::wstring_t name;
        ozra::vector_t<ozra::wstring_t> scopes;
    };
    ozra::vector_t<Rule> rules;
};
static_assert(sizeof(FileIntegrityMonitorSettings::Rule) == 48);

struct FileChangedReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0xe7fe5ae6;

    IntegritySeverity severity = IntegritySeverity::kInfo;
    uint32_t detail = 0;
    ozra::wstring_t description;
    ozra::wstring_t ruleScopes;
    ozra::wstring_t object;
};
static_assert(sizeof(FileChangedReport) == 128 && offsetof(FileChangedReport, severity) == 24 &&
              offsetof(FileChangedReport, detail) == 28 && offsetof(FileChangedReport, description) == 32 &&
              offsetof(FileChangedReport, ruleScopes) == 64 && offsetof(FileChangedReport, object) == 96);

/// What a burst of changes has in common.
enum class FileChangeAggregation : uint32_t { kByObject = 0, kByRule = 1 };

// A reader has to look at `aggregation` first, since it tells which of the two texts is filled;
// the other one keeps its empty default.
struct FileChangeAggregationStartReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0xcf98e840;

    IntegritySeverity severity = IntegritySeverity::kInfo;
    FileChangeAggregation aggregation = FileChangeAggregation::kByObject;
    ozra::wstring_t description;  ///< For `kByRule` only.
    ozra::wstring_t object;       ///< For `kByObject` only.
};
static_assert(sizeof(FileChangeAggregationStartReport) == 96 &&
              offsetof(FileChangeAggregationStartReport, aggregation) == 28 &&
              offsetof(FileChangeAggregationStartReport, description) == 32 &&
              offsetof(FileChangeAggregationStartReport, object) == 64);

// Declares no `aggregation` field, unlike the start report, but adds the scopes, the detail and
// the totals. The totals take the last 24 bytes, from 128 to 152.
struct FileChangeAggregationEndReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0x9f66521d;

    IntegritySeverity severity = IntegritySeverity::kInfo;
    ozra::wstring_t description;
    ozra::wstring_t ruleScopes;
    ozra::wstring_t object;  ///< For `kByObject` only.
    uint32_t detail = 0;
    AggregationTotals totals;
};
static_assert(sizeof(FileChangeAggregationEndReport) == 152 &&
              offsetof(FileChangeAggregationEndReport, description) == 28 &&
              offsetof(FileChangeAggregationEndReport, ruleScopes) == 60 &&
              offsetof(FileChangeAggregationEndReport, object) == 92 &&
              offsetof(FileChangeAggregationEndReport, detail) == 124 &&
              offsetof(FileChangeAggregationEndReport, totals) == 128);

// The other three reports here declare a severity and this one does not, so the event's severity
// has no place among these fields.
struct ObjectsNotFoundReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0xf3da422c;

    ozra::wstring_t description;
    ozra::wstring_t ruleScopes;
    // With "a" and "b" in the first list and "c" in the second, the text is "c;a;b".
    ozra::wstring_t objects;  ///< The event's second list, ";", and its first.
};
static_assert(sizeof(ObjectsNotFoundReport) == 120 && offsetof(ObjectsNotFoundReport, ruleScopes) == 56 &&
              offsetof(ObjectsNotFoundReport, objects) == 88);

// The digests stand in the opposite order to the event's, the longer one first, so they must be
// copied by name and not as one block.
struct FileChangeInfo {
    ozra::string_t object;  ///< UTF-8.
    Digest32 digest32 = {};
    Digest16 digest16 = {};
    // The meaning is inverted on the way from the event: a `flag` of 0 gives true, and 1 or any
    // other value gives false.
    bool flagClear = false;  ///< The event's flag is 0.
    uint32_t reserved = 0;
    uint64_t value = 0;
};
static_assert(sizeof(FileChangeInfo) == 96 && offsetof(FileChangeInfo, flagClear) == 80);

/// Optional. Gets each change that is reported singly, and the first one of each aggregation.
struct IFileChangeSink : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x2d0139d8;

    virtual ozra::result_t OZRA_CALL OnFileChange(const FileChangeInfo& change) = 0;
};

}  // namespace product
