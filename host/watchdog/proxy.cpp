/*
 * Holds proxy settings in two ways: one class stores the latest ones for readers to fetch and
 * marks each change in the registry, the other queues what it is handed until someone takes it.
 */
#include "host/watchdog/proxy.h"

#include "common/registry_paths.h"
#include "host/storage/registry_storage.h"

namespace host {

ProxySettingsSource::ProxySettingsSource() {
    PublishProductSettings(std::nullopt);
    PublishCourierSettings(std::nullopt);
}

template <class Settings>
void ProxySettingsSource::Publish(const char* readyKey, std::optional<Settings>& stored,
                                  std::optional<Settings> settings) {
    const std::lock_guard lock(mutex_);
    stored = std::move(settings);
    // Written after the settings and under the same lock, so whoever reacts to the key can't fetch
    // the old ones. One counter serves both keys: the constructor writes 1 and 2, the next
    // publication 3, so publishing equal settings again still changes the value.
    SetRegistryValue(readyKey, "Revision", ++revision_);
}

template <class Settings>
ozra::result_t ProxySettingsSource::Fetch(const std::optional<Settings>& stored, Settings* settings) {
    const std::lock_guard lock(mutex_);
    if (!stored) {
        return ozra::eNotFound;
    }
    *settings = *stored;
    return ozra::sOk;
}

void ProxySettingsSource::PublishProductSettings(std::optional<watchdog::ProductProxySettings> settings) {
    Publish(product::registry::kProductProxyReadyKey, product_, std::move(settings));
}

void ProxySettingsSource::PublishCourierSettings(std::optional<watchdog::CourierProxySettings> settings) {
    Publish(product::registry::kCourierProxyReadyKey, courier_, std::move(settings));
}

ozra::result_t ProxySettingsSource::GetProductProxySettings(watchdog::ProductProxySettings* settings) {
    return Fetch(product_, settings);
}

ozra::result_t ProxySettingsSource::GetCourierProxySettings(watchdog::CourierProxySettings* settings) {
    return Fetch(courier_, settings);
}

ozra::result_t ProxyProvider::SetSettings(const watchdog::ProxySettings& settings) {
    const std::lock_guard lock(mutex_);
    queue_.push_back(settings);
    arrived_.notify_all();
    return ozra::sOk;
}

watchdog::ProxySettings ProxyProvider::TakeSettings() {
    std::unique_lock lock(mutex_);
    // The queue is checked before waiting and after each wake-up, so settings that came earlier
    // are taken at once, and a taker who finds the queue emptied by another goes on waiting.
    if (!arrived_.wait_for(lock, std::chrono::seconds(20), [this] { return !queue_.empty(); })) {
        throw std::runtime_error("no proxy settings arrived");
    }
    watchdog::ProxySettings settings = std::move(queue_.front());
    queue_.pop_front();
    return settings;
}

bool ProxyProvider::HasSettings() {
    const std::lock_guard lock(mutex_);
    return !queue_.empty();
}

}  // namespace host
