/*
 * Reports web control activity along with the account of the process behind it. Process picks a
 * ProcessEvent overload by serId: session and URL events become a WebControlReportEvent that Send
 * completes and passes to the Tessel channel, while a complaint becomes a host report for
 * IComplaintReporter. Both paths find the process through the monitor held since construction.
 * Failed checks throw and become a result code in Process.
 */
#include "common/process_lookup.h"
#include "common/reports.h"
#include "events/converters/account_names.h"
#include "events/converters/event_converters.h"
#include "events/processors/tessel_processor_base.h"
#include "platform/datetime.h"
#include "product/events/web_control.h"

namespace product {
namespace {

constexpr uint32_t kComplaintTaskId = 11;

// Resolves the process's SID to an account name and throws if either step fails, so no report is
// sent without its user. `use` is there because the lookup fills it; its value is dropped.
ozra::wstring_t AccountOf(IProcess& process) {
    ozra::bytes_t sid;
    OZRA_CHECK_RESULT(process.GetSid(&sid));
    ozra::wstring_t name;
    SID_NAME_USE use = SidTypeUnknown;
    OZRA_CHECK_RESULT(AccountNameFromSid(sid, name, use));
    return name;
}

// Keeps the order of the texts; an empty span gives an empty vector.
TesselVector<TesselString> ToTessel(std::span<const ozra::wstring_t> texts) {
    TesselVector<TesselString> copies;
    for (const ozra::wstring_t& text : texts) {
        copies.push_back(TesselString::FromNative(text));
    }
    return copies;
}

class WebControlEventProcessor : public TesselProcessorBase<ITesselObjectProvider> {
public:
    // Channel() reads the source held by the base, which is constructed before the members. It
    // throws when there is no object, so a missing channel fails the creation of the processor,
    // not a later event.
    explicit WebControlEventProcessor(ozra::IServiceLocator* locator)
        : TesselProcessorBase(locator), monitor_(ozra::GetInterface<IProcessMonitor>(locator)), channel_(Channel()) {}

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override try {
        switch (event.serId) {
            case WebSessionEvent::kSerId:
                return ProcessEvent(EventAs<WebSessionEvent>(event));
            case UrlReportEvent::kSerId:
                return ProcessEvent(EventAs<UrlReportEvent>(event));
            case ComplaintEvent::kSerId:
                return ProcessEvent(EventAs<ComplaintEvent>(event));
            default:
                // An unknown type is traced and refused by code, without an exception.
                OZRA_TRACE(Tracer(), kError) << "Unknown event type with serid " << event.serId;
                return ozra::eUnspecified;
        }
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer());
    }

private:
    // A session event brings just a text and a process, so the marker, number and switch are fixed
    // at 1 and the other fields that Send doesn't fill keep their defaults.
    ozra::result_t ProcessEvent(const WebSessionEvent& event) const {
        OZRA_TRACE(Tracer(), kFlow) << "Processing WebControl WebSessionEvent";
        WebControlReportEvent report;
        report.sessionMarker = 1;
        report.number = 1;
        report.secondSwitch = 1;
        report.firstText = TesselString::FromNative(event.text);
        return Send(report, event.processId);
    }

    ozra::result_t ProcessEvent(const UrlReportEvent& event) const {
        OZRA_TRACE(Tracer(), kFlow) << "Processing WebControl UrlReportEvent";
        WebControlReportEvent report;
        report.number = event.number;
        report.firstText = TesselString::FromNative(event.firstText);
        report.secondText = TesselString::FromNative(event.secondText);
        report.firstSwitch = event.firstSwitch;
        report.secondSwitch = event.secondSwitch;
        report.flag = event.flag;
        // Assign can fail, unlike the plain assignments around it, so its result is checked before
        // anything is sent.
        OZRA_CHECK_RESULT(report.firstNumbers.Assign(event.firstNumbers));
        OZRA_CHECK_RESULT(report.secondNumbers.Assign(event.secondNumbers));
        report.firstTexts = ToTessel(event.firstTexts);
        report.secondTexts = ToTessel(event.secondTexts);
        return Send(report, event.processId);
    }

    ozra::result_t ProcessEvent(const ComplaintEvent& event) const {
        OZRA_TRACE(Tracer(), kFlow) << "Processing WebControl ComplaintEvent";
        auto report = MakeReport<WebControlComplaintReport>(eNotify_WebCtl_FakeQX_UserRequest, ReportLevel::kWarning,
                                                            TaskTypeId::kWebControl);
        report.taskId = kComplaintTaskId;
        // Resolved before the write: if the account can't be found, no complaint is written.
        report.user = AccountOf(*ProcessByUniqueId(*monitor_, event.processId));
        report.firstText = event.firstText;
        report.secondText = event.secondText;
        OZRA_CHECK_RESULT(
            ozra::GetInterface<IComplaintReporter>(Locator())->WriteComplaint(CopyForHost(Locator(), report)));
        return ozra::sOk;
    }

    /// Adds the time and the process first.
    ozra::result_t Send(WebControlReportEvent& report, uint64_t processId) const {
        namespace datetime = ozra::datetime;
        // Ticks since the Unix epoch divided down to whole seconds: 1.9 seconds after it gives 1.
        // An unsigned 32-bit count of seconds lasts until the year 2106.
        report.time = static_cast<uint32_t>((datetime::Now() - datetime::kUnixEpoch) / datetime::kTicksPerSecond);
        const auto process = ProcessByUniqueId(*monitor_, processId);
        uint32_t pid = 0;
        OZRA_CHECK_RESULT(process->GetPid(&pid));
        report.pid = reporting::WidenPid(pid);
        report.user = TesselString::FromNative(AccountOf(*process));
        // A failed send is returned, not thrown, so Process passes this code on without going
        // through ManageException.
        return SendReport(channel_, report, kWebControlMessageClass, kWebControlMessageId);
    }

    ozra::intrusive_ptr<IProcessMonitor> monitor_;
    // Fetched once and reused for each event. The reference doesn't own the object, which must
    // outlive the processor.
    TesselObject& channel_;
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateWebControlEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<WebControlEventProcessor>(locator);
}

}  // namespace product
