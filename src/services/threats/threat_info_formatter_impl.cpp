/*
 * Renders system details or a single threat as lines of the form Key=value under a section name in
 * brackets. Both threat methods fill a ThreatInformation, one from the object service and one from
 * the application start log, and share FormatGeneral for the text. Each public method ends in
 * Deliver, which hands the text over and traces it. Exceptions become result codes at the public
 * methods, so the helpers between are free to throw.
 */
#include "services/threats/threat_info_formatter_impl.h"

#include <algorithm>

#include "platform/datetime.h"
#include "platform/product_info.h"
#include "services/threats/app_start_log.h"

namespace product {
namespace {

using namespace ozra;

constexpr auto kFormatOs = u"bl\tproduct::ThreatInfoFormatter::FormatOsAndQrnInfo: ";
constexpr auto kFormatQB = u"bl\tproduct::ThreatInfoFormatter::FormatQBThreatInfo: ";
constexpr auto kFormatApp = u"bl\tproduct::ThreatInfoFormatter::FormatAppThreatInfo: ";

struct NamedType {
    uint32_t type;
    const char16_t* key;
};

// Named because FormatAppThreatInfo assigns it as well: an application start is reported under
// this type, which the table maps to the key Undetect.
constexpr uint32_t kUndetectThreat = 30;

// Keys are looked up in the localizer scope report\detect_type. The numbers have gaps and a row's
// position means nothing: 20 gives Xfiles, while 8 has no row and is shown as Unknown.
constexpr NamedType kThreatTypes[] = {
    {1, u"Virware"},
    {2, u"Trojware"},
    {3, u"MaliciousTools"},
    {4, u"Adware"},
    {5, u"Pornware"},
    {6, u"Riskware"},
    {7, u"Packed"},
    {20, u"Xfiles"},
    {21, u"Software"},
    {22, u"Hidden"},
    {23, u"Pupware"},
    {24, u"Anomaly"},
    {kUndetectThreat, u"Undetect"},
    {40, u"Banner"},
    {50, u"Attack"},
    {51, u"Registry"},
    {52, u"Suspicion"},
    {60, u"Vulnerability"},
    {70, u"Phishing"},
    {80, u"Attachment"},
    {90, u"Urgent"},
    {100, u"SuspicUrl"},
};

// Several numbers may share a key, as 0x6000 to 0x6002 do. Zero has a row of its own, so an object
// type of zero is shown as a file and not as unknown.
constexpr NamedType kObjectTypes[] = {
    {0x0000, u"ThreatObjectType_File"},          {0x2001, u"ThreatObjectType_LogicalDrive"},
    {0x2002, u"ThreatObjectType_PhysicalDisk"},  {0x3001, u"ThreatObjectType_SystemMemory"},
    {0x5001, u"ThreatObjectType_MemoryProcess"}, {0x5002, u"ThreatObjectType_MemoryModule"},
    {0x5004, u"ThreatObjectType_Script"},        {0x6000, u"ThreatObjectType_MailMsg"},
    {0x6001, u"ThreatObjectType_MailMsg"},       {0x6002, u"ThreatObjectType_MailMsg"},
    {0x6003, u"ThreatObjectType_MailMsgAttach"}, {0x10001, u"ThreatObjectType_StartUp"},
    {0x10002, u"ThreatObjectType_Folder"},       {0x10006, u"ThreatObjectType_URL"},
    {0x1000b, u"ThreatObjectType_AmsiStream"},   {0x1000c, u"ThreatObjectType_OleStorage"},
};

// The caller passes the fallback because each table has its own key for a number without a row.
const char16_t* KeyOf(std::span<const NamedType> table, uint32_t type, const char16_t* unknown) noexcept {
    const auto found =
        std::find_if(table.begin(), table.end(), [type](const NamedType& row) { return row.type == type; });
    return found != table.end() ? found->key : unknown;
}

/// An attacker chooses names, and a line break in one would start a forged line.
wstring_t OnOneLine(wstring_t text) {
    // Characters are replaced one for one, so a CR LF pair becomes two spaces and the length stays
    // the same.
    std::replace_if(
        text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    return text;
}

// Gives the time in the local zone and the user's default locale. An empty text stands for no
// time: zero, kInvalidTime, a failed conversion and a ResultCodeException all lead to it, so the
// line in the block stays but has no value. Other exceptions pass on to the public method.
wstring_t FormatBasesTime(uint64_t time) try {
    const FILETIME utc = datetime::ToFileTime(time);
    FILETIME local = {};
    if (time == 0 || time == datetime::kInvalidTime || !::FileTimeToLocalFileTime(&utc, &local)) {
        return {};
    }
    SYSTEMTIME fields;
    datetime::FileTimeToSystemTime(datetime::FromFileTime(local), fields);
    return datetime_helpers::FormatDateTime(LOCALE_USER_DEFAULT, fields);
} catch (const ResultCodeException&) {
    return {};
}

}  // namespace

// These services are resolved once. The start log is not among them: FormatAppThreatInfo looks it
// up by itself, so a host without one can still get the other two blocks.
ThreatInfoFormatter::ThreatInfoFormatter(IServiceLocator* locator)
    : ServiceLocatorHolder(locator),
      localization_(GetInterface<ILocalizationProvider>(locator)),
      system_(GetInterface<ISystemInformation>(locator)),
      objects_(GetInterface<IQBObjectService>(locator)) {}

// The text is gathered in a local string, so a failed version query or localization leaves the
// caller's block untouched.
result_t ThreatInfoFormatter::FormatOsAndQrnInfo(wstring_t* block) try {
    const TraceScope scope(Tracer(), kFormatOs);
    string_t osVersion;
    OZRA_CHECK_RESULT(system_->GetOsVersion(&osVersion));
    wstring_t info;
    text::TextWriter(info) << u"[Info]\r\nOsVersion=" << text::MultibyteToUtf16(osVersion) << u"\r\nProductName="
                           << Localize(u"Common", u"ProductName_ZMT_Full") << u"\r\nProductVersion="
                           << text::ExpandProductText(GetProductInfo(), u"ProductVersion") << u"\r\n";
    return Deliver(std::move(info), kFormatOs, "formattedOsAndQrnInfo", block);
} catch (const std::exception&) {
    return ManageException(Tracer(), kFormatOs);
}

result_t ThreatInfoFormatter::FormatQBThreatInfo(uint64_t objectId, wstring_t* block) try {
    const TraceScope scope(Tracer(), kFormatQB);
    ThreatInformation threat;
    OZRA_CHECK_RESULT(objects_->GetThreatInformation(objectId, &threat));
    return Deliver(FormatGeneral(threat), kFormatQB, "formattedQBThreatInfo", block);
} catch (const std::exception&) {
    return ManageException(Tracer(), kFormatQB);
}

result_t ThreatInfoFormatter::FormatAppThreatInfo(uint64_t startId, wstring_t* block) try {
    app_ctrl::ApplicationStart start;
    // Without a start log this lookup throws, and the handler below turns the exception into a
    // result code.
    OZRA_CHECK_RESULT(app_ctrl_api::GetAppStartLog(Locator())->GetApplicationStart(startId, &start));
    ThreatInformation threat;
    // Fits the start record into the shape of a threat so that FormatGeneral can render it; the
    // record's time goes out on the ScanningBasesTime line. Fields not set here keep the defaults
    // of ThreatInformation.
    threat.threatType = kUndetectThreat;
    threat.objectName = std::move(start.objectName);
    threat.scanningBasesTime = start.time;
    return Deliver(FormatGeneral(threat), kFormatApp, "formattedAppThreatInfo", block);
} catch (const std::exception&) {
    return ManageException(Tracer(), kFormatApp);
}

// A failed lookup throws, so one missing string gives up the whole block instead of leaving a gap
// in it.
wstring_t ThreatInfoFormatter::Localize(const char16_t* scope, const char16_t* key) const {
    wstring_t text;
    OZRA_CHECK_RESULT(localization_->GetStringFromLocalizer(scope, key, &text));
    return text;
}

// The threat and object names are free text and must pass through OnOneLine to keep one key per
// line. Types go through their table first: threat type 60 with object type 0x2001 asks the
// localizer for Vulnerability and ThreatObjectType_LogicalDrive.
wstring_t ThreatInfoFormatter::FormatGeneral(const ThreatInformation& threat) const {
    wstring_t general;
    text::TextWriter(general) << u"[General]\r\nThreatType="
                              << Localize(u"report\\detect_type", KeyOf(kThreatTypes, threat.threatType, u"Unknown"))
                              << u"\r\nThreatName=" << OnOneLine(text::MultibyteToUtf16(threat.threatName))
                              << u"\r\nThreatDanger=" << threat.danger << u"\r\nObjectType="
                              << Localize(u"report\\object_type",
                                          KeyOf(kObjectTypes, threat.objectType, u"ThreatObjectType_Unknown"))
                              << u"\r\nObjectName=" << OnOneLine(threat.objectName) << u"\r\nScanningBasesTime="
                              << FormatBasesTime(threat.scanningBasesTime) << u"\r\n";
    return general;
}

result_t ThreatInfoFormatter::Deliver(wstring_t text, const char16_t* prefix, const char* label,
                                      wstring_t* block) const {
    // Checked once here for the three public methods, so a null block is reported only after the
    // text has been built.
    if (!block) {
        return eInvalidArgument;
    }
    *block = std::move(text);
    // Reads the caller's block because the text was moved into it by the line before.
    OZRA_TRACE(Tracer(), kFlow) << prefix << label << ":\r\n" << *block;
    return sOk;
}

}  // namespace product
