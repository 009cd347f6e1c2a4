#pragma once

#include <functional>

#include "ozra/object/intrusive_ptr.h"
#include "ozra/trace/tracer.h"
#include "product/registry_monitor.h"

namespace helpers {

/// Runs a handler on the thread of the host's registry monitor whenever a value of an existing key changes.
class SettingsReadyFlagObserver {
public:
    /// The handler may throw, and may run before the constructor has returned.
    SettingsReadyFlagObserver(ozra::IServiceLocator* locator, std::string_view path, std::function<void()> handler);
    SettingsReadyFlagObserver(const SettingsReadyFlagObserver&) = delete;
    SettingsReadyFlagObserver& operator=(const SettingsReadyFlagObserver&) = delete;
    /// Waits for a running handler.
    ~SettingsReadyFlagObserver();

private:
    static ozra::result_t OZRA_CALL OnChanged(void* context) noexcept;

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const ozra::intrusive_ptr<registry_monitor::IRegistryMonitor> monitor_;
    const ozra::string_t path_;
    const std::function<void()> handler_;
    uint32_t id_ = 0;
};

}  // namespace helpers
