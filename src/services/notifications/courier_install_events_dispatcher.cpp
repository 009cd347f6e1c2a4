#include "services/notifications/courier_install_events_dispatcher.h"

#include "common/registry_paths.h"
#include "ozra/storage.h"
#include "registry_monitor/registry_monitor_factory.h"

namespace product {

using namespace ozra;

namespace {
constexpr const char* kTag = "bl.CourierInstallEventsDispatcher";
}

CourierInstallEventsDispatcher::CourierInstallEventsDispatcher(IServiceLocator* locator)
    : ServiceLocatorHolder(locator), monitor_(registry_monitor::CreateRegistryMonitor(locator)) {
    const registry_monitor::ObserverSettings settings = {
        registry::kCourierKey,
        registry_monitor::ObserverHandler::Of<&CourierInstallEventsDispatcher::ProcessRegistryCallback>(this),
        registry_monitor::notify_filter::kSubKeyNames, registry_monitor::KeyOperationMode::kNonExistent};
    OZRA_CHECK_RESULT(monitor_->AddObserver(settings, &observerId_));

    // Outside the lock, so that it waits for a callback only when that can get in.
    ScopeExitCall undo([this] { StopWatching(); });
    LoadInstallState();
    undo.Dismiss();
}

void CourierInstallEventsDispatcher::LoadInstallState() {
    const ozra::sync::Hold lock(stateLock_);
    installed_ = ReadInstallState();
    OZRA_TRACE(Tracer(), kFlow)
        << kTag
        << "[product::CourierInstallEventsDispatcher::CourierInstallEventsDispatcher] Current courier install value: '"
        << installed_ << "'";
}

result_t CourierInstallEventsDispatcher::OnInstallValueChanged(bool installed) {
    ForEachSubscriber([installed](ICourierInstallEvents& subscriber) { subscriber.OnInstallValueChanged(installed); });
    return sOk;
}

result_t CourierInstallEventsDispatcher::GetInstallValue(bool* installed) try {
    if (!installed) {
        return eInvalidArgument;
    }
    const ozra::sync::Hold lock(stateLock_);
    *installed = ReadInstallState();
    return sOk;
} catch (...) {
    return ManageException(Tracer(), kTag);
}

bool CourierInstallEventsDispatcher::ReadInstallState() const {
    intrusive_ptr<IRegistryStorageFactory> factory;
    OZRA_CHECK_RESULT(QueryService(Locator(), factory));
    intrusive_ptr<IKeyValueStorage> key;
    const result_t result = factory->CreateStorage3(registry::kCourierKey, StorageAccess::kRead, false, key.Ref());
    if (IsNotFoundResult(result)) {
        return false;
    }
    OZRA_CHECK_RESULT(result);
    return true;
}

void CourierInstallEventsDispatcher::ProcessRegistryCallback() {
    const ozra::sync::Hold lock(stateLock_);
    if (const bool installed = ReadInstallState(); std::exchange(installed_, installed) != installed) {
        OZRA_TRACE(Tracer(), kFlow)
            << kTag
            << "[product::CourierInstallEventsDispatcher::ProcessRegistryCallback] Courier install value changed: '"
            << installed << "'";
        OnInstallValueChanged(installed);
    }
}

void CourierInstallEventsDispatcher::StopWatching() noexcept {
    // The monitor is ours alone, so ending its thread is the other way to be sure.
    if (Failed(monitor_->DeleteObserverAndWait(observerId_))) {
        monitor_->Shutdown();
    }
}

}  // namespace product
