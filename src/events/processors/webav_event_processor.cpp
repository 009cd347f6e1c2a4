/*
 * Converts web antivirus detections and verdicts into Tessel reports. Process switches on serId
 * and picks the report types as template arguments, so one routine serves both objects and links.
 * Detections go out through SendDetect, which then passes a code to IDetectCodeSink; verdicts and
 * list reports go through SendVerdict under their own message class. The routines below Process
 * turn std::exception into result codes, except where the channel for a list report is missing.
 */
#include "events/converters/webav_event_converters.h"
#include "events/processors/tessel_processor_base.h"

namespace product {
namespace webav {
namespace {

class WebAVEventProcessor : public TesselProcessorBase<> {
public:
    explicit WebAVEventProcessor(ozra::IServiceLocator* locator)
        : TesselProcessorBase(locator), codeSink_(ozra::GetInterface<IDetectCodeSink>(locator)) {}

    // Has no try block of its own, so what the routines below let through reaches the caller.
    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override {
        switch (event.serId) {
            case ObjectDetectEvent::kSerId:
                // The first type is used for an ordinary detection, the second for one whose
                // subKind is kListed.
                return ProcessDetect<WebAvReportEventD, WebAvReportEventC>(EventAs<ObjectDetectEvent>(event));
            case LinkDetectEvent::kSerId:
                return ProcessDetect<WebAvReportEvent, WebAvReportEventB>(EventAs<LinkDetectEvent>(event));
            case ObjectVerdictEvent::kSerId:
                return ProcessVerdict<WebAvReportEventD>(EventAs<ObjectVerdictEvent>(event));
            case LinkVerdictEvent::kSerId:
                return ProcessVerdict<WebAvReportEvent>(EventAs<LinkVerdictEvent>(event));
            case BlackListReportEvent::kSerId:
                return ProcessClientLokusUrlVerdict(EventAs<BlackListReportEvent>(event), "BlackListReportEvent");
            case WhiteListReportEvent::kSerId:
                return ProcessClientLokusUrlVerdict(EventAs<WhiteListReportEvent>(event), "WhiteListReportEvent");
            default:
                return ozra::eUnspecified;
        }
    }

private:
    template <class Report, class ListedReport>
    ozra::result_t ProcessDetect(const auto& event) const try {
        // kListed is the highest value accepted. Anything above it is refused before a report is
        // built.
        if (event.subKind > SubKind::kListed) {
            return ozra::eUnspecified;
        }
        if (event.subKind == SubKind::kListed) {
            ListedReport report;
            // The converter fills `report` and returns the sink code. As an argument it runs
            // before SendDetect starts, so the record is complete when it is sent.
            SendDetect(report, ConvertListedDetect(event, report));
        } else {
            Report report;
            SendDetect(report, ConvertWebAvDetectType(event, report));
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer());
    }

    // The report goes first: if its send fails, the exception leaves before the sink hears of the
    // detection. A failing sink is handled here, so the detection still counts as processed and
    // ProcessDetect returns sOk.
    void SendDetect(cSerObj& report, uint32_t sinkCode) const {
        OZRA_CHECK_RESULT(SendReport(Channel(), report));
        try {
            OZRA_CHECK_RESULT(codeSink_->OnDetect(sinkCode));
        } catch (const std::exception&) {
            ozra::ManageException(Tracer());
        }
    }

    // SendVerdict handles its own std::exception, so the catch here serves the Channel() call,
    // which runs before SendVerdict is entered.
    template <class Report>
    ozra::result_t ProcessVerdict(const auto& event) const try {
        return SendVerdict<Report>(Channel(), event, "");
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer());
    }

    // `tag` prefixes the handling of a failure; ProcessVerdict passes none.
    template <class Report>
    ozra::result_t SendVerdict(TesselObject& channel, const auto& event, const char* tag) const try {
        Report report;
        ConvertVerdict(event, report);
        OZRA_CHECK_RESULT(SendReport(channel, report, kVerdictMessageClass));
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), tag);
    }

    /// Leaves a missing Tessel object to the sink.
    ozra::result_t ProcessClientLokusUrlVerdict(const auto& event, const char* name) const {
        OZRA_TRACE(Tracer(), kFlow) << "bl\tproduct::webav::WebAVEventProcessor::Process: start process " << name;
        // Channel() is evaluated outside SendVerdict's try block, so its exception passes through
        // Process.
        return SendVerdict<WebAvReportEventE>(
            Channel(), event, "bl\tproduct::webav::`anonymous-namespace'::ProcessClientLokusUrlVerdict: ");
    }

    ozra::intrusive_ptr<IDetectCodeSink> codeSink_;
};

}  // namespace
}  // namespace webav

ozra::intrusive_ptr<ITaskEventProcessor> CreateWebAVEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<webav::WebAVEventProcessor>(locator);
}

}  // namespace product
