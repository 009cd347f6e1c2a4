#include "watchdog/proxy/proxy_settings_helpers.h"

#include "crypto/keyring/product_cryptoutils.h"
#include "ozra/exception.h"
#include "ozra/trace/write_line.h"

namespace helpers {
namespace {

using namespace watchdog;

constexpr uint32_t kCacheTimeoutMs = 300'000;
constexpr const char* kModeNames[] = {"Disabled", "Manual", "Auto", "Auto2"};
constexpr const char* kAuthenticationNames[] = {"Auto", "Basic", "NTLM"};
constexpr const char* kUnexpected = "Unexpected";

template <class Enum>
const char* NameOf(Enum value, std::span<const char* const> names) noexcept {
    const auto index = static_cast<uint32_t>(value);
    return index < names.size() ? names[index] : kUnexpected;
}

template <class Source>
void CopyServer(ozra::IServiceLocator* locator, const Source& source, bool withCredentials, ProxyServer& proxy) {
    OZRA_CHECK(locator);
    if (withCredentials) {
        OZRA_CHECK_RESULT(product::cryptoutils::ProcessSensitiveString(source.login, locator, &proxy.encryptedLogin));
        OZRA_CHECK_RESULT(
            product::cryptoutils::ProcessBase64SensitiveString(source.password, locator, &proxy.encryptedPassword));
    }
    proxy.host = source.address;
    proxy.port = source.port;
    proxy.type = ProxyType::kHttp;
}

}  // namespace

void SetProxyCacheTimeouts(ProxySettings& settings) noexcept {
    settings.cacheEntryTimeout = settings.cacheConfirmedEntryTimeout = settings.cacheErrorTimeout = kCacheTimeoutMs;
}

void ConvertCourierProxySettings(ozra::IServiceLocator* locator, const CourierProxySettings& source,
                                 ProxyServer& proxy) {
    CopyServer(locator, source, true, proxy);
    const bool known =
        source.authentication == ProxyAuthentication::kBasic || source.authentication == ProxyAuthentication::kNtlm;
    proxy.authentication = known ? source.authentication : ProxyAuthentication::kAuto;
}

void ConvertProductProxySettings(ozra::IServiceLocator* locator, const ProductProxySettings& source,
                                 ProxySettings& settings) {
    const ProxyMode modeIfEnabled = source.automatic ? ProxyMode::kAuto2 : ProxyMode::kManual;
    settings.mode = source.enabled ? modeIfEnabled : ProxyMode::kDisabled;
    settings.useProxyForLocalAddresses = !source.bypassForLocalAddresses;
    settings.useIeSettings = source.automatic;
    settings.defaultProxy.authentication = ProxyAuthentication::kAuto;
    SetProxyCacheTimeouts(settings);
    if (source.automatic) {
        CopyServer(locator, source.automaticAddress, true, settings.defaultProxy);
    } else {
        CopyServer(locator, source.manualAddress, source.manualAddress.useAuthentication, settings.defaultProxy);
    }
}

void TraceProxySettings(ozra::ITracer* tracer, const ProxySettings& settings) {
    constexpr const char* kRule = "--------------------------------------------";
    const auto line = [tracer](const auto&... parts) {
        ozra::trace::WriteLine(tracer, ozra::TraceLevel::kFlow, "prxprov_wd\t", parts...);
    };
    const ProxyServer& proxy = settings.defaultProxy;
    line(kRule);
    line("Proxy provider mode: ", NameOf(settings.mode, kModeNames));
    line("Use IE settings: ", settings.useIeSettings);
    line("Use proxy for local addresses: ", settings.useProxyForLocalAddresses);
    line("Timeouts: ");
    line("\tCache entry timeout: ", settings.cacheEntryTimeout);
    line("\tCache confirmed entry timeout: ", settings.cacheConfirmedEntryTimeout);
    line("\tCache error timeout: ", settings.cacheErrorTimeout);
    line("Default proxy: ");
    line("\tProxy type: ", proxy.type == ProxyType::kHttp ? "HTTP" : kUnexpected);
    line("\tAuth type: ", NameOf(proxy.authentication, kAuthenticationNames));
    line("\tLogin: ", proxy.login.size(), " char(s)");
    line("\tPassword: ", proxy.password.empty() ? "No" : "Yes");
    line("\tLogin (enc): ", proxy.encryptedLogin.size(), " char(s)");
    line("\tPassword (enc): ", proxy.encryptedPassword.size(), " char(s)");
    if (settings.mode == ProxyMode::kManual) {
        line("\tHost: ", proxy.host);
        line("\tPort: ", proxy.port);
    }
    line(kRule);
}

}  // namespace helpers
