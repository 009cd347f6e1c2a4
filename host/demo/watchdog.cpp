#include "host/crypto/credential_service.h"
#include "host/crypto/keyring.h"
#include "host/demo/steps.h"
#include "host/watchdog/proxy.h"
#include "ozra/text/convert.h"
#include "product/update/update_target.h"
#include "product/watchdog/common_services.h"
#include "product/watchdog/token_provider.h"

namespace demo {
namespace {

using namespace watchdog;
using namespace watchdog::common_services;

void ShowProxySettings(host::ReferenceHost& host) {
    constexpr std::u16string_view kPassword = u"not for the console";
    ProductProxySettings stored;
    stored.enabled = true;
    stored.automatic = false;
    stored.manualAddress = {u"proxy.example.test", 3128, true, u"updater",
                            host::ToStoredCredential(&host.locator(), kPassword)};
    const auto source = ozra::MakeObject<host::ProxySettingsSource>();
    source->PublishProductSettings(stored);

    const auto report = [&](const char* occasion) {
        const ProxyServer proxy = host.Get<host::ProxyProvider>().TakeSettings().defaultProxy;
        OZRA_CHECK(proxy.host == stored.manualAddress.address && proxy.port == stored.manualAddress.port);
        OZRA_CHECK(host.Get<host::CredentialService>().Unseal(proxy.encryptedPassword) == kPassword);
        Say() << occasion << " the proxy provider got " << ozra::text::ToUtf8(proxy.host).view() << ':' << proxy.port
              << ", with the stored password decrypted and sealed anew.\n";
    };

    ozra::intrusive_ptr<ISubsystem> subsystem;
    OZRA_CHECK_RESULT(
        host.Create<ILibFactory>(product::clsid::kCommonServicesLib)->CreateSubsystem(source.get(), subsystem.Ref()));
    OZRA_CHECK_RESULT(subsystem->Start());
    report("At the start");

    stored.manualAddress.address = u"backup.example.test";
    stored.manualAddress.port = 8080;
    source->PublishProductSettings(stored);
    report("When the ready key was touched,");

    OZRA_CHECK_RESULT(subsystem->BeginShutdown());
    Say() << "Shut the subsystem down.\n";
}

void ShowTokens(host::ReferenceHost& host) {
    ozra::intrusive_ptr<ITokenProvider> provider;
    OZRA_CHECK_RESULT(
        host.Create<ITokenProviderFactory>(product::clsid::kTokenProviderFactory)->CreateTokenProvider(provider.Ref()));
    ozra::intrusive_ptr<IToken> token;
    OZRA_CHECK_RESULT(provider->GetCurrentThreadToken(token.Ref()));
    OZRA_CHECK_RESULT(token->Impersonate());
    OZRA_CHECK_RESULT(provider->GetSelfToken(token.Ref()));
    OZRA_CHECK_RESULT(token->Impersonate());
    Say() << "Impersonated a captured token, then went back to the process's own identity.\n";
}

}  // namespace

void ShowWatchdog(host::ReferenceHost& host) {
    ShowProxySettings(host);
    ShowTokens(host);
    uint32_t target = 0;
    OZRA_CHECK_RESULT(
        host.Create<product::update::IUpdateTarget>(product::clsid::kUpdateTarget)->GetCommonUpdateTarget(&target));
    Say() << "This computer's update target is " << target << ".\n";
}

}  // namespace demo
