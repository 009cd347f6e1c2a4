#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "ozra/object/object.h"
#include "product/watchdog/proxy_settings.h"

namespace host {

/// The settings of the product and of the administration agent. Safe to call from any thread.
class ProxySettingsSource : public ozra::Implements<watchdog::IProxySettingsSource> {
public:
    /// Creates both ready-flag keys.
    ProxySettingsSource();

    /// Each stores the settings, or their absence, and then touches their ready-flag key.
    void PublishProductSettings(std::optional<watchdog::ProductProxySettings> settings);
    void PublishCourierSettings(std::optional<watchdog::CourierProxySettings> settings);

    ozra::result_t OZRA_CALL GetProductProxySettings(watchdog::ProductProxySettings* settings) override;
    ozra::result_t OZRA_CALL GetCourierProxySettings(watchdog::CourierProxySettings* settings) override;

private:
    template <class Settings>
    void Publish(const char* readyKey, std::optional<Settings>& stored, std::optional<Settings> settings);
    template <class Settings>
    ozra::result_t Fetch(const std::optional<Settings>& stored, Settings* settings);

    std::mutex mutex_;
    std::optional<watchdog::ProductProxySettings> product_;
    std::optional<watchdog::CourierProxySettings> courier_;
    uint32_t revision_ = 0;
};

/// Queues the settings that it is given. Safe to call from any thread.
class ProxyProvider : public ozra::Implements<watchdog::IProxyProvider, watchdog::IProxyProviderSettings> {
public:
    ozra::result_t OZRA_CALL SetSettings(const watchdog::ProxySettings& settings) override;

    /// The oldest settings in the queue. Waits for some, and throws when none come.
    watchdog::ProxySettings TakeSettings();
    bool HasSettings();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<watchdog::ProxySettings> queue_;
};

}  // namespace host
