/*
 * Fills a new host with the event services. Module-served interfaces and type registrations come
 * first, then the services themselves. The Tessel object must already be in the host, because two
 * of the steps fetch it.
 */
#include "host/events/descriptors.h"
#include "host/events/event_consumers.h"
#include "host/events/process_monitor.h"
#include "host/events/scheduler.h"
#include "host/installers.h"
#include "host/reference_host.h"
#include "host/tessel/tessel.h"
#include "product/events/relays.h"

namespace host {

void InstallEvents(ReferenceHost& host) {
    host.ServeFromModule<product::IStateRelayEvents, product::IStateRelaySubscription>(product::clsid::kStateRelay);
    host.ServeFromModule<product::CatchAllEventProcessor, product::INotificationRelaySubscription>(
        product::clsid::kNotificationRelay);
    RegisterEventDescriptors(host.metaInfo());
    RegisterReportRecords(host.Get<Tessel>());

    host.Add<ReportWriter>();
    host.Add<ReportSender>(&host.Get<Tessel>().taskManager());
    host.Add<EventNotifier>();
    host.Add<ProcessMonitor>();
    host.Add<Scheduler>();
    // The init-capture runs now, so the notifier joins the host here and only Notify waits for
    // shutdown.
    host.AtShutdown([&notifier = host.Add<StopNotifier>()] { notifier.Notify(); });

    host.Add<CasbEventListener>();
    host.Add<CloudServiceNames>();
    host.Add<ComplaintReporter>();
    host.Add<DetectCodeSink>();
    host.Add<Features>();
    host.Add<FileChangeSink>();
    host.Add<FirewallConnectionSink>();
    host.Add<IdsAddressSink>();
    host.Add<RebootRequests>();
    host.Add<TextMessageSink>();
    host.Add<YaraScanResultSink>();
}

}  // namespace host
