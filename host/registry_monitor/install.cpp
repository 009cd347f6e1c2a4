#include <memory>

#include "host/installers.h"
#include "host/reference_host.h"
#include "registry_monitor/registry_monitor_factory.h"

namespace host {

// The monitor has a thread, so it is created only when somebody asks for it.
void InstallRegistryMonitor(ReferenceHost& host) {
    struct Shared {
        std::mutex mutex;
        ozra::intrusive_ptr<registry_monitor::IRegistryMonitor> monitor;
    };
    const auto provide = [&host, shared = std::make_shared<Shared>()](ozra::iid_t iid, void** out) {
        try {
            const std::lock_guard lock(shared->mutex);
            if (!shared->monitor) {
                shared->monitor = registry_monitor::CreateRegistryMonitor(&host.locator());
            }
            return shared->monitor->QueryInterface(iid, out);
        } catch (const std::exception&) {
            return ozra::ManageException(&host.tracer());
        }
    };
    host.locator().Register(registry_monitor::IRegistryMonitor::kIid, 0, provide);
}

}  // namespace host
