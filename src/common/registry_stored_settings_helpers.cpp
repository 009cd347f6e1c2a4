#include "common/registry_stored_settings_helpers.h"

#include "ozra/manage_exception.h"

namespace helpers {

SettingsReadyFlagObserver::SettingsReadyFlagObserver(ozra::IServiceLocator* locator, std::string_view path,
                                                     std::function<void()> handler)
    : tracer_(ozra::GetInterface<ozra::ITracer>(locator)),
      monitor_(ozra::GetInterface<registry_monitor::IRegistryMonitor>(locator)),
      path_(path),
      handler_(std::move(handler)) {
    OZRA_TRACE(tracer_, kFlow) << "helpers::SettingsReadyFlagObserver::SettingsReadyFlagObserver"
                               << "Creating observer for key " << path_;
    OZRA_CHECK_RESULT(monitor_->AddObserver({.path = path_,
                                             .handler = {OnChanged, this},
                                             .notifyFilter = registry_monitor::notify_filter::kValues,
                                             .mode = registry_monitor::KeyOperationMode::kOpen},
                                            &id_));
}

SettingsReadyFlagObserver::~SettingsReadyFlagObserver() {
    OZRA_TRACE(tracer_, kFlow) << "helpers::SettingsReadyFlagObserver::~SettingsReadyFlagObserver"
                               << "Destroying observer for key " << path_;
    OZRA_TRACE_IF_FAILED(tracer_, monitor_->DeleteObserverAndWait(id_));
}

// The monitor is the host's, and could not catch an exception of ours.
ozra::result_t SettingsReadyFlagObserver::OnChanged(void* context) noexcept {
    const auto& self = *static_cast<SettingsReadyFlagObserver*>(context);
    try {
        self.handler_();
        return ozra::sOk;
    } catch (...) {
        return ozra::ManageException(self.tracer_.get());
    }
}

}  // namespace helpers
