/*
 * Adds the system services to the host, some also under an instance id, and registers the
 * description of the network isolation report.
 */
#include "host/events/report_service.h"
#include "host/installers.h"
#include "host/reference_host.h"
#include "host/system/ioc_store.h"
#include "host/system/protection_components.h"

OZRA_DESCRIBE(product::NetworkIsolationReport, "NetworkIsolationReport", HOST_REPORT_HEADER_FIELDS,
              OZRA_FIELD("clientId", clientId));

namespace host {
namespace {

/// Adds a service, and serves it as the instance `pid` too.
template <class T>
void AddInstance(ReferenceHost& host, uint32_t pid) {
    // `Add` returns a reference to the service, and the locator gets a counted pointer to that
    // same object, so both ways of reaching it share one state.
    host.locator().Serve(ozra::intrusive_ptr(&host.Add<T>()), pid);
}

}  // namespace

void InstallSystem(ReferenceHost& host) {
    AddInstance<AlertsSink>(host, product::IRequestResolver::kAlertsSinkPid);
    AddInstance<ThreatRecords>(host, product::app_ctrl::IApplicationStartLog::kPid);
    AddInstance<IocStore>(host, product::IIocStorage::kYaraPid);
    host.Add<NetworkSwitcher>();
    host.Add<ResponseComponent>();
    host.Add<Updater>();
    host.metaInfo().Register<product::NetworkIsolationReport>();
}

}  // namespace host
