#pragma once

#include <functional>
#include <memory>

#include "product/registry_monitor.h"
#include "registry_monitor/win_registry_wrapper_impl.h"

namespace registry_monitor {

/// The seam for the wait of the monitor's thread; the default is the system's.
struct MonitorWaitCalls {
    /// As `WaitForMultipleObjects` for any one of `handles`, without a time limit.
    std::function<DWORD(DWORD count, const HANDLE* handles)> waitForAny = [](DWORD count, const HANDLE* handles) {
        return ::WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    };
};

/// Starts its thread when it is built, and is not gone before the thread is.
class RegistryMonitor : public ozra::Implements<IRegistryMonitor>, public ozra::LocatorBoundBase {
public:
    RegistryMonitor(ozra::IServiceLocator* locator, WinRegistryWrapper* wrapper, MonitorWaitCalls waits = {});
    ~RegistryMonitor();

    ozra::result_t OZRA_CALL Shutdown() override;
    ozra::result_t OZRA_CALL AddObserver(const ObserverSettings& settings, uint32_t* id) override;
    ozra::result_t OZRA_CALL DeleteObserverAndWait(const uint32_t& id) override;

private:
    class Watcher;

    bool OnMonitorThread() const noexcept { return ::GetCurrentThreadId() == ::GetThreadId(thread_.get()); }

    /// Shared with the thread, since a handler may drop the last reference to the monitor.
    const std::shared_ptr<Watcher> watcher_;
    ozra::ScopedHandle thread_;
};

}  // namespace registry_monitor
