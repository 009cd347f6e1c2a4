/*
 * Turns events of the Tundra connector into reports on the connection and its certificates.
 * Process chooses by serialization id, and the ProcessEvent overloads choose the notification by
 * reason or kind. All reports end in WriteConnectionReport, which fills the header and the
 * optional text. The state notice makes no report and is relayed to another service instead.
 * Unknown events, reasons and kinds are traced and refused with eNotSupported.
 */
#include "events/processors/event_processor_base.h"
#include "product/events/edr_connector.h"
#include "product/events/relays.h"

// Joins string literals at compile time, so the argument must itself be a literal.
#define TAG(function) "bl.EdrTundraEventProcessor[" function "] "

namespace product {
namespace {

constexpr const char* kProcessTag = TAG("product::EdrTundraEventProcessor::Process");

class EdrTundraEventProcessor : public ozra::Implements<ITaskEventProcessor>, public EventProcessorBase {
public:
    using EventProcessorBase::EventProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override {
        TraceEvent(kProcessTag, event);
        switch (event.serId) {
            case ConnectorConnectedEvent::kSerId:
                return WriteConnectionReport<TundraConnectorConnectedReport>(
                    eNotify_TundraConnector_SuccessfullyConnected, ReportLevel::kInfo,
                    EventAs<ConnectorConnectedEvent>(event).text);
            case ConnectorFailedEvent::kSerId:
                return ProcessEvent(EventAs<ConnectorFailedEvent>(event));
            case AgentCertificateEvent::kSerId:
                return ProcessEvent(EventAs<AgentCertificateEvent>(event));
            case ConnectorStateNotice::kSerId:
                // The fresh object only selects the overload; nothing is read from the event.
                return ProcessEvent(ConnectorStateNotice());
            default:
                OZRA_TRACE(Tracer(), kError)
                    << kProcessTag << "Unknown event type with serid " << ozra::trace::FormatHex{event.serId};
                return ozra::eNotSupported;
        }
    }

private:
    ozra::result_t ProcessEvent(const ConnectorFailedEvent& event) const {
        switch (event.reason) {
            case ConnectorFailedEvent::Reason::kConnection:
                return WriteConnectionReport<TundraConnectorErrorReport>(eNotify_TundraConnector_ServerConnectionError,
                                                                         ReportLevel::kCritical, event.text);
            case ConnectorFailedEvent::Reason::kServerCertificate:
                return WriteConnectionReport<TundraConnectorServerCertificateReport>(
                    eNotify_TundraConnector_WrongCertificateServer, ReportLevel::kCritical, event.text);
            case ConnectorFailedEvent::Reason::kAgentCertificate:
                // Shares its report with AgentCertificateEvent. This path gives a text and flag 0,
                // the other gives no text and its kind as the flag.
                return WriteAgentCertificateReport(event.text, 0);
        }
        // Reached when the value matches none of the cases, since each of them returns.
        return RefuseReason(static_cast<uint32_t>(event.reason));
    }

    ozra::result_t ProcessEvent(const AgentCertificateEvent& event) const {
        // Kinds 0 and 1 are accepted and become the report's flag; 2 and above are refused.
        return event.kind <= 1 ? WriteAgentCertificateReport(std::nullopt, event.kind) : RefuseReason(event.kind);
    }

    ozra::result_t ProcessEvent(const ConnectorStateNotice& /*event*/) const try {
        return ozra::GetInterface<IStateRelayEvents>(Locator())->Notify();
    } catch (...) {
        return ozra::ManageExceptionWithLocator(Locator(), "product::EdrTundraEventProcessor::ProcessEvent");
    }

    ozra::result_t RefuseReason(uint32_t reason) const {
        OZRA_TRACE(Tracer(), kError) << TAG("product::EdrTundraEventProcessor::ProcessEvent") "Unknown fail reason"
                                     << ozra::trace::FormatHex{reason};
        return ozra::eNotSupported;
    }

    ozra::result_t WriteAgentCertificateReport(const std::optional<ozra::string_t>& text, uint32_t flag) const {
        TundraConnectorAgentCertificateReport report;
        // Set before the call below, which takes the report by value and fills in the rest.
        report.flag = flag;
        return WriteConnectionReport(eNotify_TundraConnector_WrongCertificateAgent, ReportLevel::kCritical, text,
                                     report);
    }

    // The report type is named by the caller, or deduced when a partly filled report is passed;
    // without one, a default report is used.
    template <class Report>
    ozra::result_t WriteConnectionReport(enNotifyIds eventId, ReportLevel level,
                                         const std::optional<ozra::string_t>& text, Report report = {}) const {
        // Assigns only the header part of the report, so fields set by the caller, such as the
        // flag, survive.
        static_cast<ReportHeader&>(report) = MakeReportHeader(eventId, level, TaskTypeId::kTundra);
        // With no text the report's own default stays; a given text is converted from UTF-8.
        if (text) {
            report.text = platform::util::Utf8ToWide(*text);
        }
        WriteReport(report, TAG("`anonymous-namespace'::WriteConnectionReport"));
        return ozra::sOk;
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateEdrTundraEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<EdrTundraEventProcessor>(locator);
}

}  // namespace product
