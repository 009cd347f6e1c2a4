/*
 * Turns web scan events into detection records and, for detections, returns the code meant for the
 * detect code sink. Each converter picks an outcome and a finding, has Fill write the fields that
 * the records share, and then adds what its own record needs. Fill has to come before those
 * additions, because they copy or replace names that it sets. The two detect type tables are read
 * by position, so their row order must match the numbers that events carry.
 */
#include "events/converters/webav_event_converters.h"

#include "common/network_address_text.h"

namespace product::webav {
namespace {

constexpr uint32_t kOrigin = 0x10006;
constexpr uint32_t kScanKind = 4;
constexpr uint32_t kDecisionSource = 16;
constexpr uint32_t kDecidedStatus = 48;
constexpr uint32_t kUndecidedStatus = 512;
constexpr uint32_t kListKind = 3;
constexpr uint32_t kListSource = 8;
constexpr uint32_t kListedSinkCode = 2;

/// What became of the object.
struct Outcome {
    uint32_t action;
    uint32_t decision;
};
constexpr Outcome kFirstOutcome = {34, 16};
constexpr Outcome kSecondOutcome = {33, 32};
constexpr Outcome kPassed = {1, 256};
// Fill compares the decision with kNoDecision, so this outcome alone is named as undecided and
// gets no detect name.
constexpr Outcome kUndecided = {17, DetectReportEventBase::kNoDecision};

constexpr uint32_t kNoObjectKind = 0;
constexpr uint32_t kLinkKind = 3;
constexpr uint32_t kWebObjectKind = 70;
constexpr uint32_t kListEntryKind = 100;

/// What it was taken for.
struct Finding {
    uint32_t objectKind;
    uint32_t detectKind;
    uint32_t detectGrade;
};

struct ObjectDetectType {
    Finding finding;
    uint32_t detectCode;
    uint32_t sinkCode;
};
// The index is the event's detect type: type 1 gives kind 3, grade 2, detect code 2 and sink code
// 5.
constexpr ObjectDetectType kObjectDetectTypes[] = {
    {{kWebObjectKind, 1, 1}, 1, 1},
    {{kWebObjectKind, 3, 2}, 2, 5},
    {{kWebObjectKind, 1, 1}, 3, 2},
};

/// The codes are those of the first sub-kind; the second one's follow them.
struct LinkDetectType {
    uint32_t detectCode;
    // Absent where an address does not change the code.
    std::optional<uint32_t> addressDetectCode;
    uint32_t sinkCode;
};
constexpr LinkDetectType kLinkDetectTypes[] = {
    {1, std::nullopt, 1},
    {5, 7, 2},
};

// The row count is deduced from the array, so an added row widens the accepted range by itself.
// With an unsigned type, the single comparison covers all bad values.
template <class Row, size_t kCount>
const Row& DetectTypeOf(const Row (&rows)[kCount], uint32_t detectType) {
    if (detectType >= kCount) {
        constexpr const char* kMessage = "Invalid detectType";
        // Only what is appended shows in the trace.
        throw ozra::InvalidArgumentException(kMessage, OZRA_HERE) << kMessage;
    }
    return rows[detectType];
}

// Any sub-kind but the first gets the second outcome, so listed events must go to
// ConvertListedDetect instead.
Outcome OutcomeOf(SubKind subKind) {
    return subKind == SubKind::kFirst ? kFirstOutcome : kSecondOutcome;
}

void Fill(DetectReportEventBase& report, const auto& event, Outcome outcome, Finding finding) {
    report.processId = event.processId;
    report.origin = kOrigin;
    report.action = outcome.action;
    report.objectName = TesselString::FromNative(event.url);
    report.objectKind = finding.objectKind;
    report.detectKind = finding.detectKind;
    report.detectGrade = finding.detectGrade;
    report.decision = report.finalDecision = outcome.decision;

    const bool decided = outcome.decision != DetectReportEventBase::kNoDecision;
    report.status = report.finalStatus = decided ? kDecidedStatus : kUndecidedStatus;
    // Without a decision these three fields are not written and keep what the record held before.
    if (decided) {
        report.detectName = report.objectName;
        report.scanKind = kScanKind;
        report.decisionSource = kDecisionSource;
    }
}

void FillListVerdict(WebAvReportEventE& report, const UrlEvent& event, Outcome outcome, uint32_t detectGrade) {
    Fill(report, event, outcome, {kListEntryKind, 1, detectGrade});
    report.listKind = kListKind;
    report.listSource = kListSource;
    report.pid = static_cast<uint32_t>(event.processId);
    // Has to follow Fill, which sets objectName from the event.
    report.url = report.objectName;
}

}  // namespace

uint32_t ConvertWebAvDetectType(const ObjectDetectEvent& event, WebAvReportEventD& report) {
    // The lookup comes before any write, so an unknown type throws with the record untouched.
    const ObjectDetectType& type = DetectTypeOf(kObjectDetectTypes, event.detectType);
    Fill(report, event, OutcomeOf(event.subKind), type.finding);
    report.detectCode = type.detectCode;
    report.pid = static_cast<uint32_t>(event.processId);
    report.secondText = event.secondText;
    return type.sinkCode;
}

uint32_t ConvertWebAvDetectType(const LinkDetectEvent& event, WebAvReportEvent& report) {
    const LinkDetectType& type = DetectTypeOf(kLinkDetectTypes, event.detectType);
    const bool first = event.subKind == SubKind::kFirst;
    Fill(report, event, OutcomeOf(event.subKind), {kLinkKind, 1, first ? 2U : 1U});

    // Both conditions count: type 0 has no address code, so its events keep the URL as name even
    // when they carry an address.
    const bool byAddress = event.hasAddress && type.addressDetectCode;
    if (byAddress) {
        report.detectName = TesselString::FromNative(FormatAddressText(event.address).c_str());
    }
    // For type 1 with an address, the first sub-kind gives 7 and the second 7 + 1 = 8; without an
    // address they give 5 and 6.
    report.detectCode = (byAddress ? *type.addressDetectCode : type.detectCode) + (first ? 0 : 1);
    return type.sinkCode;
}

uint32_t ConvertListedDetect(const ObjectDetectEvent& event, WebAvReportEventC& report) {
    Fill(report, event, kUndecided, {kWebObjectKind, 1, 1});
    return kListedSinkCode;
}

uint32_t ConvertListedDetect(const LinkDetectEvent& event, WebAvReportEventB& report) {
    Fill(report, event, kUndecided, {kLinkKind, 1, 1});
    return kListedSinkCode;
}

void ConvertVerdict(const ObjectVerdictEvent& event, WebAvReportEventD& report) {
    Fill(report, event, kPassed, {kNoObjectKind, 0, 0});
    // Keeps the low 32 bits; processId holds the value as the event gave it.
    report.pid = static_cast<uint32_t>(event.processId);
}

void ConvertVerdict(const LinkVerdictEvent& event, WebAvReportEvent& report) {
    Fill(report, event, kPassed, {kNoObjectKind, 1, 8});
    report.detectCode = 1;
}

void ConvertVerdict(const BlackListReportEvent& event, WebAvReportEventE& report) {
    FillListVerdict(report, event, kSecondOutcome, 1);
}

void ConvertVerdict(const WhiteListReportEvent& event, WebAvReportEventE& report) {
    FillListVerdict(report, event, kPassed, 8);
}

}  // namespace product::webav
