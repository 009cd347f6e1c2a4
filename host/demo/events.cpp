#include "host/demo/steps.h"
#include "host/events/event_consumers.h"
#include "host/events/scheduler.h"
#include "host/tessel/tessel.h"
#include "platform/datetime.h"
#include "product/events/edr_connector.h"
#include "product/events/event_sink.h"

namespace demo {
namespace {

using namespace product;

std::string Narrow(std::u16string_view text) {
    return std::string(ozra::text::ToUtf8(text).view());
}

template <class Event>
void Publish(IEventSink& sink, std::u16string_view taskType, const Event& event) {
    OZRA_CHECK_RESULT(sink.Publish({u"demo", ozra::wstring_t(taskType), 1}, ozra::anyptr_t(&event)));
}

/// The one report that was written since the last call.
host::WrittenReport TakeReport(host::ReferenceHost& host) {
    auto reports = host.Get<host::ReportWriter>().Take();
    OZRA_CHECK(reports.size() == 1);
    Say() << "Report " << Narrow(ToString(reports[0].Header().eventId)) << ": ";
    return std::move(reports[0]);
}

void ShowSingleEvents(host::ReferenceHost& host, IEventSink& sink) {
    StartProcessBlockedEvent blocked;
    blocked.path = u"C:\\Temp\\dropper.exe";
    Publish(sink, task_type::kPrevention, blocked);
    const PreventedApplication application = TakeReport(host).As<StartProcessBlockedReport>().application;
    std::cout << Narrow(application.displayName) << " in " << Narrow(application.folder) << ".\n";

    Publish(sink, u"xdr_tundra_connector", ConnectorConnectedEvent{"edr.example.org"});
    const ozra::wstring_t server = TakeReport(host).As<TundraConnectorConnectedReport>().text;
    std::cout << Narrow(server) << ".\n";

    IdsEvent attack;
    attack.attackName = "Scan.Generic.PortScan";
    attack.firstPort = 445;
    Publish(sink, u"ids", attack);
    const auto messages = host.Get<host::Tessel>().objects().TakeMessages();
    OZRA_CHECK(messages.size() == 1);
    const auto& report = messages[0].As<IdsReportEvent>();
    Say() << "Tessel report from \"" << Narrow(report.componentName.view())
          << "\": " << Narrow(report.attackName.view()) << " on port " << report.firstPort << ".\n";
}

void ShowBurst(host::ReferenceHost& host, IEventSink& sink) {
    constexpr size_t kBurst = 100;
    for (size_t i = 0; i < kBurst; ++i) {
        Publish(sink, u"log_inspector", CustomDetectionEvent{u"Failed logon", u"guest"});
    }
    const size_t single = std::ranges::count(host.Get<host::ReportWriter>().Take(), LogInspectorCustomReport::kSerId,
                                             &host::WrittenReport::SerId);
    Say() << "Of a burst of " << kBurst << " equal detections, " << single << " were reported one by one.\n";

    host.Get<host::StopNotifier>().Notify();
    const auto summary = TakeReport(host).As<LogInspectorAggregationEndReport>();
    std::cout << summary.totals.count << " more of \"" << Narrow(summary.text) << "\" since "
              << Narrow(ozra::FormatDateTime(summary.totals.startTime)) << " UTC.\n";
    OZRA_CHECK(single + summary.totals.count == kBurst);
}

}  // namespace

void ShowEvents(host::ReferenceHost& host) {
    const auto sink = host.Create<IEventSink>(clsid::kEventSink);
    host.Get<host::ReportWriter>().Take();
    host.Get<host::Tessel>().objects().TakeMessages();
    ShowSingleEvents(host, *sink);
    ShowBurst(host, *sink);
}

}  // namespace demo
