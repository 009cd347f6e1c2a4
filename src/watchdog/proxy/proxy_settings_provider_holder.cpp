#include "watchdog/proxy/proxy_settings_provider_holder.h"

#include "common/registry_paths.h"
#include "common/registry_stored_settings_helpers.h"
#include "common/scoped_unimpersonate.h"
#include "crypto/keyring/sensitive_data_service_locator.h"
#include "ozra/system/sync.h"
#include "watchdog/courier_mode_provider.h"
#include "watchdog/proxy/advanced_disinfection_mode_provider.h"
#include "watchdog/proxy/proxy_settings_helpers.h"

#define HOLDER_TRACE(level)                                                                                    \
    OZRA_TRACE(Tracer(), level) << "prxprov_wd\t[watchdog::common_services::ProxySettingsProviderHolderImpl::" \
                                << __func__ << "] "

namespace watchdog::common_services {
namespace {

class ProxySettingsProviderHolderImpl : public ozra::Implements<IProxySettingsProviderHolder>,
                                        public ozra::LocatorBoundBase {
public:
    ProxySettingsProviderHolderImpl(ozra::IServiceLocator* sensitiveDataLocator, IProxySettingsSource* source,
                                    IAdvancedDisinfectionModeProvider* disinfection)
        : LocatorBoundBase(sensitiveDataLocator),
          source_(source),
          disinfection_(disinfection),
          courierMode_(product::connector::CreateCourierModeProvider(Locator())) {
        HOLDER_TRACE(kFlow) << "entered";
        OZRA_CHECK(source_);
        OZRA_CHECK(disinfection_);
        Start();
    }

    ~ProxySettingsProviderHolderImpl() { HOLDER_TRACE(kFlow) << "entered"; }

private:
    /// Watching starts before the first fetch, so no change is missed, but handlers wait until that is applied.
    void Start() OZRA_EXCLUDES(applying_) {
        const ozra::sync::Hold lock(applying_);
        courierObserver_.emplace(Locator(), product::registry::kCourierProxyReadyKey,
                                 [this] { OnCourierProxySettingsChanged(); });
        productObserver_.emplace(Locator(), product::registry::kProductProxyReadyKey,
                                 [this] { OnProductProxySettingsChanged(); });
        UpdateProxySettingsProviderSettings();
        started_ = true;
    }

    /// Whatever mode the agent works in, its settings come first here.
    void UpdateProxySettingsProviderSettings() OZRA_REQUIRES(applying_) {
        HOLDER_TRACE(kFlow) << "Update proxy settings provider settings...";
        const std::optional<ProxySettings> courierSettings = GetCourierProxySettings();
        ApplyProxySettingsProviderSettings(courierSettings ? *courierSettings : GetProductProxySettings());
    }

    void OnProductProxySettingsChanged() OZRA_EXCLUDES(applying_) {
        const ozra::sync::Hold lock(applying_);
        if (!started_) {
            return;
        }
        HOLDER_TRACE(kFlow) << "Product proxy settings were changed...";
        if (IsB2bCloudMode()) {
            HOLDER_TRACE(kFlow) << "Courier works in B2bCloud mode. Product proxy settings were ignored...";
            return;
        }
        ApplyProxySettingsProviderSettings(GetProductProxySettings());
    }

    void OnCourierProxySettingsChanged() OZRA_EXCLUDES(applying_) {
        const ozra::sync::Hold lock(applying_);
        if (!started_) {
            return;
        }
        HOLDER_TRACE(kFlow) << "Courier proxy settings were changed...";
        if (!IsB2bCloudMode()) {
            HOLDER_TRACE(kFlow) << "Courier doesn't work in B2bCloud mode. Courier proxy settings were ignored...";
            return;
        }
        const std::optional<ProxySettings> settings = GetCourierProxySettings();
        OZRA_CHECK(settings);
        ApplyProxySettingsProviderSettings(*settings);
    }

    bool IsB2bCloudMode() const {
        uint32_t mode = 0;
        const ozra::result_t result = courierMode_->GetCourierMode(&mode);
        if (result == ozra::eNotFound) {
            return false;
        }
        OZRA_CHECK_RESULT(result);
        return (mode & product::connector::kB2BCloud) != 0;
    }

    bool TryGetCourierAgentProxySettings(CourierProxySettings& settings) const {
        HOLDER_TRACE(kFlow) << "Trying to get Courier agent proxy settings";
        const ozra::result_t result = source_->GetCourierProxySettings(&settings);
        if (result == ozra::eNotFound) {
            HOLDER_TRACE(kFlow) << "Courier agent proxy settings not found";
            return false;
        }
        OZRA_CHECK_RESULT(result);
        HOLDER_TRACE(kFlow) << "Success";
        return true;
    }

    std::optional<ProxySettings> GetCourierProxySettings() const {
        CourierProxySettings agentSettings;
        const ozra::ScopeExitCall blot([&] { std::ranges::fill(agentSettings.password, u'z'); });
        if (!TryGetCourierAgentProxySettings(agentSettings)) {
            return std::nullopt;
        }
        ProxySettings settings;
        settings.mode = ProxyMode::kManual;
        settings.useIeSettings = false;
        helpers::SetProxyCacheTimeouts(settings);
        const ScopedUnImpersonate asService(Tracer());
        helpers::ConvertCourierProxySettings(Locator(), agentSettings, settings.defaultProxy);
        return settings;
    }

    ProxySettings GetProductProxySettings() const {
        const ScopedUnImpersonate asService(Tracer());
        HOLDER_TRACE(kFlow) << "Trying to get product proxy settings";
        ProductProxySettings productSettings;
        if (ozra::Failed(source_->GetProductProxySettings(&productSettings))) {
            HOLDER_TRACE(kError) << "Product proxy settings are not available, using default...";
            productSettings = {};
        }
        ProxySettings settings;
        helpers::ConvertProductProxySettings(Locator(), productSettings, settings);
        return settings;
    }

    /// Settings that arrive during advanced disinfection are dropped, not deferred.
    void ApplyProxySettingsProviderSettings(const ProxySettings& settings) const OZRA_REQUIRES(applying_) {
        helpers::TraceProxySettings(Tracer(), settings);
        bool disinfecting = false;
        OZRA_CHECK_RESULT(disinfection_->IsAdvancedDisinfectionRunning(&disinfecting));
        if (disinfecting) {
            HOLDER_TRACE(kFlow) << "Can't apply proxy provider settings: AD is running";
            return;
        }
        ozra::intrusive_ptr<IProxyProvider> provider;
        OZRA_CHECK_RESULT(ozra::QueryService(Locator(), provider));
        ozra::intrusive_ptr<IProxyProviderSettings> providerSettings;
        OZRA_CHECK_RESULT(ozra::QueryInterface(provider.get(), providerSettings));
        OZRA_CHECK_RESULT(providerSettings->SetSettings(settings));
        HOLDER_TRACE(kFlow) << "Proxy provider settings successfully applied...";
    }

    const ozra::intrusive_ptr<IProxySettingsSource> source_;
    const ozra::intrusive_ptr<IAdvancedDisinfectionModeProvider> disinfection_;
    const ozra::intrusive_ptr<product::connector::ICourierModeProvider> courierMode_;
    /// Held from fetch to apply, so that older settings never win. Shared, since a second start has two holders at
    /// once.
    static inline ozra::sync::CriticalSection applying_;
    /// Set under that lock once the first settings are applied. A handler that was waiting for a start that failed
    /// finds it unset, and leaves the provider alone.
    bool started_ OZRA_GUARDED_BY(applying_) = false;
    // Last, so that they go first: each waits for a running handler, which uses the members above.
    std::optional<helpers::SettingsReadyFlagObserver> courierObserver_;
    std::optional<helpers::SettingsReadyFlagObserver> productObserver_;
};

}  // namespace

ozra::intrusive_ptr<IProxySettingsProviderHolder> CreateProxySettingsProviderHolder(ozra::IServiceLocator* locator,
                                                                                    IProxySettingsSource* source) {
    const auto sensitiveDataLocator = product::cryptoutils::CreateSensitiveDataServiceLocator(locator);
    const auto allocator = ozra::GetInterface<ozra::IAllocator>(locator);
    const auto disinfection = ozra::MakeObjectIn<AdvancedDisinfectionModeProviderImpl>(allocator.get(), locator);
    return ozra::MakeObjectIn<ProxySettingsProviderHolderImpl>(allocator.get(), sensitiveDataLocator.get(), source,
                                                               disinfection.get());
}

}  // namespace watchdog::common_services
