#include "host/events/process_monitor.h"
#include "host/events/report_service.h"
#include "host/events/scheduler.h"
#include "host/installers.h"
#include "host/reference_host.h"
#include "product/events/relays.h"

OZRA_DESCRIBE(product::Schedule, "Schedule", OZRA_FIELD("mode", mode), OZRA_FIELD("executeTime", executeTime));

namespace host {

void InstallEvents(ReferenceHost& host) {
    host.ServeFromModule<product::IStateRelayEvents, product::IStateRelaySubscription>(product::clsid::kStateRelay);
    host.ServeFromModule<product::CatchAllEventProcessor, product::INotificationRelaySubscription>(
        product::clsid::kNotificationRelay);
    host.Add<ReportWriter>();
    host.Add<EventNotifier>();
    host.Add<ProcessMonitor>();
    host.Add<Scheduler>();
    host.metaInfo().Register<product::Schedule>();
    host.AtShutdown([&notifier = host.Add<StopNotifier>()] { notifier.Notify(); });
}

}  // namespace host
