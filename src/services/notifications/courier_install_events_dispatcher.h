#pragma once

#include "common/subscriber_list.h"
#include "product/registry_monitor.h"
#include "product/system/courier_install.h"

namespace product {

/// Watches whether the administration agent's key exists.
class CourierInstallEventsDispatcher : public Dispatcher<ICourierInstallEvents, ICourierInstallEvents,
                                                         ICourierInstallState, ICourierInstallEventsSubscription>,
                                       public ozra::ServiceLocatorHolder {
public:
    explicit CourierInstallEventsDispatcher(ozra::IServiceLocator* locator);
    ~CourierInstallEventsDispatcher() { StopWatching(); }

    ozra::result_t OZRA_CALL OnInstallValueChanged(bool installed) override;
    ozra::result_t OZRA_CALL GetInstallValue(bool* installed) override;

private:
    /// Reads of the key take turns with the changes of the stored state.
    bool ReadInstallState() const OZRA_REQUIRES(stateLock_);
    /// The first reading, which a callback that comes meanwhile waits for.
    void LoadInstallState() OZRA_EXCLUDES(stateLock_);
    void ProcessRegistryCallback() OZRA_EXCLUDES(stateLock_);
    /// Returns when no callback is running any more, so it must not hold the lock that a callback takes.
    void StopWatching() noexcept OZRA_EXCLUDES(stateLock_);

    bool installed_ OZRA_GUARDED_BY(stateLock_) = false;
    uint32_t observerId_ = 0;
    const ozra::intrusive_ptr<registry_monitor::IRegistryMonitor> monitor_;
    /// Held across a notification, so that changes arrive in order.
    ozra::sync::CriticalSection stateLock_;
};

}  // namespace product
