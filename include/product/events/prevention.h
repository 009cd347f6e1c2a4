/*
 * Covers programs, documents and scripts that execution prevention acted on. An event brings
 * paths, raw digests and the mode flags; the matching report shows the application as ready-made
 * texts, and for documents and scripts adds the document's path and digests. Opening a document
 * and loading a script share one layout on both sides and differ in their ids. The task type names
 * are kept here as well, one for each of the three prevention tasks.
 */
#pragma once

// Events of the execution prevention tasks, and their reports.

#include "product/events/common.h"
#include "product/reports/report_writer.h"

namespace product {

namespace task_type {
// The views point to string literals, so they stay valid for the whole run. Comparing them is
// exact, including the case of letters.
inline constexpr std::u16string_view kPrevention = u"app_ctrl.prevention.PreventionTask";
inline constexpr std::u16string_view kTundraPrevention = u"app_ctrl.prevention.TundraPreventionTask";
inline constexpr std::u16string_view kAnvilPrevention = u"app_ctrl.prevention.AnvilPreventionTask";
}  // namespace task_type

struct PreventionEvent {
    uint64_t reserved = 0;
    uint32_t processId = 0;
    ozra::wstring_t path;
    Digest16 digest16 = {};
    Digest32 digest32 = {};
    ozra::wstring_t name;
    ozra::wstring_t user;
    uint32_t reservedAfterUser = 0;
    // Test this one first: with both flags true the event counts as audit mode, and `notBlocked`
    // matters only while this is false.
    bool auditMode = false;  ///< Wins over `notBlocked`.
    bool notBlocked = false;
    std::array<uint8_t, 2> flags = {};
    bool balloon = false;
};
static_assert(sizeof(PreventionEvent) == 168 && offsetof(PreventionEvent, processId) == 8 &&
              offsetof(PreventionEvent, path) == 12 && offsetof(PreventionEvent, digest16) == 44 &&
              offsetof(PreventionEvent, digest32) == 60 && offsetof(PreventionEvent, name) == 92 &&
              offsetof(PreventionEvent, user) == 124 && offsetof(PreventionEvent, auditMode) == 160 &&
              offsetof(PreventionEvent, notBlocked) == 161 && offsetof(PreventionEvent, flags) == 162 &&
              offsetof(PreventionEvent, balloon) == 164);

// Extends the event instead of wrapping it, so the application's fields keep their offsets and the
// document's follow from 168. Code that takes a `PreventionEvent` reference can read the
// application part of both kinds.
struct DocumentPreventionEvent : PreventionEvent {
    ozra::wstring_t documentPath;
    Digest16 documentDigest16 = {};
    Digest32 documentDigest32 = {};
};
static_assert(sizeof(DocumentPreventionEvent) == 248 && offsetof(DocumentPreventionEvent, documentPath) == 168 &&
              offsetof(DocumentPreventionEvent, documentDigest16) == 200 &&
              offsetof(DocumentPreventionEvent, documentDigest32) == 216);

using StartProcessBlockedEvent = Tagged<PreventionEvent, 0x81d1f256>;
using OpenDocumentBlockedEvent = Tagged<DocumentPreventionEvent, 0x81f532df>;
using LoadScriptBlockedEvent = Tagged<DocumentPreventionEvent, 0x722fe262>;

/// Digests are lower-case hexadecimal texts.
struct PreventedApplication {
    ozra::wstring_t user;
    uint32_t userKind = 1;
    // With an empty `name` and the `fileName` "a.exe" this is "a.exe", while `name` itself stays
    // empty. A reader can thus still see that there was no name.
    ozra::wstring_t displayName;  ///< `name`, or `fileName` when that is empty.
    ozra::wstring_t folder;
    // Five words, 20 bytes, that keep `processId` at 144 in a report; dropping them would shift
    // every field after them.
    uint32_t reserved[5] = {};
    uint32_t processId = 0;
    ozra::wstring_t path;
    ozra::wstring_t fileName;
    ozra::wstring_t name;
    // Two digits for each byte: 16 bytes give 32 characters here, and 32 bytes give 64 in
    // `digest32`.
    ozra::wstring_t digest16;
    ozra::wstring_t digest32;
};

struct StartProcessBlockedReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0x90d38276;

    PreventedApplication application;
    std::array<uint8_t, 2> flags = {};
};
static_assert(sizeof(StartProcessBlockedReport) == 312 && offsetof(StartProcessBlockedReport, application.user) == 24 &&
              offsetof(StartProcessBlockedReport, application.userKind) == 56 &&
              offsetof(StartProcessBlockedReport, application.displayName) == 60 &&
              offsetof(StartProcessBlockedReport, application.folder) == 92 &&
              offsetof(StartProcessBlockedReport, application.reserved) == 124 &&
              offsetof(StartProcessBlockedReport, application.processId) == 144 &&
              offsetof(StartProcessBlockedReport, application.path) == 148 &&
              offsetof(StartProcessBlockedReport, application.fileName) == 180 &&
              offsetof(StartProcessBlockedReport, application.name) == 212 &&
              offsetof(StartProcessBlockedReport, application.digest16) == 244 &&
              offsetof(StartProcessBlockedReport, application.digest32) == 276 &&
              offsetof(StartProcessBlockedReport, flags) == 308);

// The document's digests stand with the longer one first, the reverse of the order in
// `PreventedApplication`. Both are plain wide strings, so the compiler would not notice a swap.
struct DocumentPreventionReport : ReportHeader {
    PreventedApplication application;
    ozra::wstring_t documentDigest32;
    ozra::wstring_t documentDigest16;
    ozra::wstring_t documentPath;
    std::array<uint8_t, 2> flags = {};
};
static_assert(sizeof(DocumentPreventionReport) == 408 && offsetof(DocumentPreventionReport, application) == 24 &&
              offsetof(DocumentPreventionReport, documentDigest32) == 308 &&
              offsetof(DocumentPreventionReport, documentDigest16) == 340 &&
              offsetof(DocumentPreventionReport, documentPath) == 372 &&
              offsetof(DocumentPreventionReport, flags) == 404);

using OpenDocumentBlockedReport = Tagged<DocumentPreventionReport, 0x2680c41a>;
using LoadScriptBlockedReport = Tagged<DocumentPreventionReport, 0x48a69ba2>;

/// Which of the product's features are installed.
struct IFeatureQuery : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x26745b50;

    // The answer comes back through `installed`, apart from the result code, so a caller has two
    // things to look at.
    virtual ozra::result_t OZRA_CALL IsInstalled(const char* feature, bool* installed) = 0;
};

}  // namespace product
