#include <thread>

#include "host/crypto/credential_service.h"
#include "host/crypto/keyring.h"
#include "host/storage/refused_keys.h"
#include "host/storage/registry_storage.h"
#include "host/watchdog/proxy.h"
#include "product/registry_monitor.h"
#include "product/watchdog/common_services.h"
#include "tests/support/counter.h"
#include "tests/support/freed_blocks.h"
#include "tests/support/handles.h"
#include "tests/support/host_test.h"
#include "tests/support/poll.h"
#include "watchdog/proxy/advanced_disinfection_mode_provider.h"
#include "watchdog/proxy/proxy_settings_helpers.h"

namespace {

using namespace ozra;
using namespace watchdog;
using namespace watchdog::common_services;
using enum TraceLevel;

#define WATCHDOG_KEY R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\watchdog)"

/// Runs a function once, between the module's fetching of the product's, or the agent's, settings and its applying
/// them.
class SlowSource : public host::ProxySettingsSource {
public:
    result_t OZRA_CALL GetProductProxySettings(ProductProxySettings* settings) override {
        const result_t fetched = ProxySettingsSource::GetProductProxySettings(settings);
        return Then(Failed(failAfterFilling) ? failAfterFilling : fetched, afterFetch);
    }

    result_t OZRA_CALL GetCourierProxySettings(CourierProxySettings* settings) override {
        if (Failed(courierRefusal)) {
            return courierRefusal;
        }
        return Then(ProxySettingsSource::GetCourierProxySettings(settings), afterCourierFetch);
    }

    std::function<void()> afterFetch;
    std::function<void()> afterCourierFetch;
    /// Fails the product's fetch once it has filled in the record, as a source may that breaks off half-way.
    result_t failAfterFilling = sOk;
    /// What the agent's settings answer in place of the settings, when it is a failure.
    result_t courierRefusal = sOk;

private:
    static result_t Then(result_t result, std::function<void()>& action) {
        if (const auto once = std::exchange(action, {})) {
            once();
        }
        return result;
    }
};

ProductProxySettings Manual(const char16_t* address) {
    ProductProxySettings settings;
    settings.enabled = 1;
    settings.automatic = 0;
    settings.manualAddress.address = address;
    settings.manualAddress.port = 3128;
    return settings;
}

CourierProxySettings Agent(const char16_t* address) {
    CourierProxySettings settings;
    settings.address = address;
    return settings;
}

class ProxySettingsHolder : public test::HostTest {
protected:
    ProxySettingsHolder() {
        EXPECT_OK(
            Create<ILibFactory>(product::clsid::kCommonServicesLib)->CreateSubsystem(source_.get(), subsystem_.Ref()));
    }

    wstring_t NextHost() { return provider_.TakeSettings().defaultProxy.host; }
    wstring_t Unseal(const bytes_t& sealed) { return Get<host::CredentialService>().Unseal(sealed); }

    static void SetAgentMode(uint32_t mode) {
        host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\ConnectorCache\ZMT.21.17\CourierMode)", "CourierModeValue",
                               mode);
    }

    /// Whether the changes made so far, once handled, have left the provider alone. The monitor serves a new
    /// observer after the earlier ones.
    bool NothingArrives() {
        using namespace registry_monitor;
        const auto monitor = GetInterface<IRegistryMonitor>(&locator());
        test::Counter calls;
        uint32_t id = 0;
        EXPECT_OK(monitor->AddObserver(
            {"HKLM\\Last", ObserverHandler::Of<&test::Counter::Raise>(&calls), notify_filter::kValues}, &id));
        host::SetRegistryValue("HKLM\\Last", "Id", id);
        EXPECT_TRUE(calls.Reaches(1));
        EXPECT_OK(monitor->DeleteObserverAndWait(id));
        return !provider_.HasSettings();
    }

    host::ProxyProvider& provider_ = Get<host::ProxyProvider>();
    intrusive_ptr<SlowSource> source_ = MakeObject<SlowSource>();
    intrusive_ptr<ISubsystem> subsystem_;
};

TEST_F(ProxySettingsHolder, TheProductsSettingsAndTheirChangesReachTheProvider) {
    ASSERT_OK(subsystem_->Start());
    EXPECT_EQ(provider_.TakeSettings().mode, ProxyMode::kDisabled);
    EXPECT_TRUE(Traced(kError, "Product proxy settings are not available, using default..."));

    ProductProxySettings stored = Manual(u"manual.test");
    stored.bypassForLocalAddresses = 0;
    stored.manualAddress.login = u"manual-login";
    stored.manualAddress.password = host::ToStoredCredential(&locator(), u"manual-secret");
    stored.automaticAddress = {u"auto.test", 80, u"auto-login", host::ToStoredCredential(&locator(), u"auto-secret")};
    source_->PublishProductSettings(stored);
    ProxySettings applied = provider_.TakeSettings();
    EXPECT_EQ(
        std::tuple(applied.mode, applied.useIeSettings, applied.useProxyForLocalAddresses, applied.cacheErrorTimeout),
        std::tuple(ProxyMode::kManual, false, true, 300000U));
    EXPECT_TRUE(applied.defaultProxy.encryptedLogin.empty());
    EXPECT_TRUE(Traced(kFlow, "prxprov_wd\t\tHost: manual.test"));

    stored.manualAddress.useAuthentication = 1;
    source_->PublishProductSettings(stored);
    applied = provider_.TakeSettings();
    EXPECT_EQ(Unseal(applied.defaultProxy.encryptedLogin), u"manual-login");
    EXPECT_EQ(Unseal(applied.defaultProxy.encryptedPassword), u"manual-secret");

    stored.automatic = 1;
    source_->PublishProductSettings(stored);
    applied = provider_.TakeSettings();
    EXPECT_EQ(std::tuple(applied.mode, applied.useIeSettings, applied.defaultProxy.port),
              std::tuple(ProxyMode::kAuto2, true, 80));
    EXPECT_EQ(Unseal(applied.defaultProxy.encryptedPassword), u"auto-secret");
    EXPECT_THAT(tracer().Text(),
                testing::Not(testing::AnyOf(testing::HasSubstr("-secret"), testing::HasSubstr("-login"))));

    // What a failed fetch left in the record is set back to the defaults, each time; a good fetch between them is
    // applied as it came.
    for (const char16_t* address : {u"half-way.test", u"half-way-again.test"}) {
        SCOPED_TRACE(text::ToUtf8(address).c_str());
        source_->failAfterFilling = eAccessDenied;
        source_->PublishProductSettings(Manual(address));
        applied = provider_.TakeSettings();
        EXPECT_EQ(std::tuple(applied.mode, applied.defaultProxy.host), std::tuple(ProxyMode::kDisabled, u""));
        source_->failAfterFilling = sOk;
        source_->PublishProductSettings(Manual(address));
        EXPECT_EQ(NextHost(), address);
    }
}

TEST_F(ProxySettingsHolder, TheAgentComesFirstAtTheStartAndLaterOnlyInCloudMode) {
    source_->PublishProductSettings(Manual(u"product"));
    source_->PublishCourierSettings(
        {{u"agent", 8080, u"login", host::ToStoredCredential(&locator(), u"secret"), ProxyAuthentication::kNtlm}});
    ASSERT_OK(subsystem_->Start());
    const ProxySettings applied = provider_.TakeSettings();
    EXPECT_EQ(
        std::tuple(applied.mode, applied.useIeSettings, applied.defaultProxy.authentication, applied.cacheEntryTimeout),
        std::tuple(ProxyMode::kManual, false, ProxyAuthentication::kNtlm, 300000U));
    EXPECT_EQ(Unseal(applied.defaultProxy.encryptedPassword), u"secret");

    for (const auto& [mode, winner] : {std::pair{0U, u"product"}, {1U, u"product"}, {3U, u"agent"}}) {
        if (mode != 0) {
            SetAgentMode(mode);
        }
        source_->PublishCourierSettings(Agent(u"agent"));
        source_->PublishProductSettings(Manual(u"product"));
        EXPECT_EQ(NextHost(), winner) << mode;
        EXPECT_TRUE(NothingArrives()) << mode;
    }
}

TEST_F(ProxySettingsHolder, TheAgentsStoredPasswordIsOverwrittenBeforeItsCopyIsFreed) {
    // The module's copy of the record takes the host's memory, as the source's record does.
    const wstring_t stored(host::ToStoredCredential(&locator(), u"agent-secret").view(), HostMemory());
    source_->PublishCourierSettings({{u"agent", 8080, u"login", stored}});
    {
        const test::FreedBlocks freed(allocator());
        ASSERT_OK(subsystem_->Start());
        EXPECT_FALSE(freed.Held(stored.view()));
        EXPECT_TRUE(freed.Held(std::u16string(stored.size(), u'z')));
    }
    EXPECT_EQ(Unseal(provider_.TakeSettings().defaultProxy.encryptedPassword), u"agent-secret");

    SetAgentMode(2);
    const test::FreedBlocks freed(allocator());
    source_->PublishCourierSettings({{u"changed", 8080, u"login", stored}});
    EXPECT_EQ(NextHost(), u"changed");
    EXPECT_TRUE(freed.Held(std::u16string(stored.size(), u'z')));
    EXPECT_FALSE(freed.Held(u"agent-secret"));
    EXPECT_FALSE(freed.Held("agent-secret"));
}

TEST_F(ProxySettingsHolder, AFailedChangeIsTracedAndTheNextOneApplied) {
    ASSERT_OK(subsystem_->Start());
    NextHost();
    SetAgentMode(2);
    CourierProxySettings damaged = Agent(u"damaged");
    damaged.password = u"not base64!";
    for (const auto& settings : {std::optional(damaged), {}}) {
        tracer().Clear();
        source_->PublishCourierSettings(settings);
        EXPECT_TRUE(NothingArrives());
        EXPECT_TRUE(Traced(
            kError, "Exception was occurred in a callback for " WATCHDOG_KEY R"(\ProxySettings\CourierReadyKey)"));
    }
    source_->PublishCourierSettings(Agent(u"agent"));
    EXPECT_EQ(NextHost(), u"agent");
}

// Only an agent that has no settings, or no mode, is taken for one that is not there.
TEST_F(ProxySettingsHolder, AnAgentThatCannotBeReadIsNotTakenForAMissingOne) {
    source_->PublishProductSettings(Manual(u"product"));
    source_->courierRefusal = eAccessDenied;
    EXPECT_RESULT(subsystem_->Start(), eAccessDenied);
    EXPECT_FALSE(provider_.HasSettings());
    source_->courierRefusal = sOk;
    ASSERT_OK(subsystem_->Start());
    EXPECT_EQ(NextHost(), u"product");

    const auto keys = MakeObject<host::RefusedKeys>();
    keys->Refuse(R"(HKLM\Software\VeltaroLab\ConnectorCache\ZMT.21.17\CourierMode)");
    locator().Serve(keys);
    tracer().Clear();
    source_->PublishProductSettings(Manual(u"changed"));
    EXPECT_TRUE(NothingArrives());
    EXPECT_TRUE(
        Traced(kError, "Exception was occurred in a callback for " WATCHDOG_KEY R"(\ProxySettings\ProductReadyKey)"));
}

TEST_F(ProxySettingsHolder, SettingsAreDroppedDuringDisinfection) {
    const auto setFlag = [](const variant_t& value) {
        host::SetRegistryValue(WATCHDOG_KEY R"(\AdvancedDisinfection)", "AdvancedDisinfectionStarted", value);
    };
    setFlag(uint32_t{1});
    ASSERT_OK(subsystem_->Start());
    source_->PublishProductSettings(Manual(u"dropped"));
    EXPECT_TRUE(NothingArrives());
    for (const variant_t& notRunning : {variant_t(uint32_t{0}), variant_t(uint64_t{1}), variant_t(wstring_t(u"1"))}) {
        setFlag(notRunning);
        source_->PublishProductSettings(Manual(u"applied"));
        EXPECT_EQ(NextHost(), u"applied");
    }
}

using Disinfection = test::HostTest;

TEST_F(Disinfection, EachReadingOfTheFlagClosesItsKey) {
    const auto provider = MakeObject<AdvancedDisinfectionModeProviderImpl>(&locator());
    bool running = true;
    ASSERT_OK(provider->IsAdvancedDisinfectionRunning(&running));
    EXPECT_FALSE(running);
    const size_t handles = test::OpenHandles();
    for (const variant_t& value : {variant_t(uint32_t{1}), variant_t(uint32_t{0}), variant_t(wstring_t(u"1"))}) {
        host::SetRegistryValue(WATCHDOG_KEY R"(\AdvancedDisinfection)", "AdvancedDisinfectionStarted", value);
        ASSERT_OK(provider->IsAdvancedDisinfectionRunning(&running));
        EXPECT_EQ(running, value.tag() == variant_t::kTagOf<uint32_t> && value.get<uint32_t>() == 1);
        EXPECT_EQ(test::OpenHandles(), handles);
    }
}

TEST_F(ProxySettingsHolder, AChangeDuringTheStartIsAppliedAfterIt) {
    source_->PublishProductSettings(Manual(u"old"));
    source_->afterFetch = [&] {
        source_->PublishProductSettings(Manual(u"new"));
        ::Sleep(300);  // Room for a handler to overtake the start, if it could.
    };
    ASSERT_OK(subsystem_->Start());
    EXPECT_EQ(NextHost(), u"old");
    EXPECT_EQ(NextHost(), u"new");
}

TEST_F(ProxySettingsHolder, ASecondStartDoesNotOvertakeARunningHandler) {
    ASSERT_OK(subsystem_->Start());
    NextHost();
    test::Counter entered;
    source_->afterFetch = [&] {
        source_->PublishProductSettings(Manual(u"new"));
        entered.Raise();
        ::Sleep(300);  // Room for the start to overtake this handler, if it could.
    };
    source_->PublishProductSettings(Manual(u"old"));
    ASSERT_TRUE(entered.Reaches(1));
    ASSERT_OK(subsystem_->Start());
    EXPECT_EQ(NextHost(), u"old");
    EXPECT_EQ(NextHost(), u"new");
}

TEST_F(ProxySettingsHolder, AHandlerThatWaitedForAFailedStartAppliesNothing) {
    CourierProxySettings damaged = Agent(u"damaged");
    damaged.password = u"not base64!";
    source_->PublishCourierSettings(damaged);
    source_->afterCourierFetch = [&] {
        source_->PublishProductSettings(Manual(u"during the start"));
        test::PollUntil([&] { return Traced(kFlow, R"(\ProductReadyKey' has been modified)"); });
    };
    EXPECT_RESULT(subsystem_->Start(), eInvalidArgument);
    EXPECT_TRUE(Traced(kFlow, R"(\ProductReadyKey' has been modified)"));
    EXPECT_FALSE(provider_.HasSettings());
}

TEST_F(ProxySettingsHolder, AStartThatRunsOutOfMemoryAppliesNothing) {
    source_->PublishCourierSettings({{u"agent", 8080, u"login", host::ToStoredCredential(&locator(), u"secret")}});
    for (size_t n = 1;; ++n) {
        allocator().FailRequest(n);
        const result_t result = subsystem_->Start();
        if (allocator().FailurePending()) {
            EXPECT_OK(result);
            break;
        }
        EXPECT_RESULT(result, eOutOfMemory) << n;
        EXPECT_FALSE(provider_.HasSettings()) << n;
    }
    allocator().FailRequest(0);
    EXPECT_EQ(NextHost(), u"agent");
}

TEST_F(ProxySettingsHolder, ShutdownWaitsForARunningHandler) {
    ASSERT_OK(subsystem_->Start());
    NextHost();
    test::Counter entered, resume;
    source_->afterFetch = [&] {
        entered.Raise();
        EXPECT_TRUE(resume.Reaches(1));
    };
    source_->PublishProductSettings(Manual(u"last"));
    ASSERT_TRUE(entered.Reaches(1));
    std::jthread stopper([&] {
        EXPECT_OK(subsystem_->BeginShutdown());
        EXPECT_TRUE(provider_.HasSettings());
    });
    ::Sleep(100);
    resume.Raise();
    stopper.join();
    EXPECT_EQ(NextHost(), u"last");
    source_->PublishProductSettings(Manual(u"too late"));
    EXPECT_TRUE(NothingArrives());
}

TEST_F(ProxySettingsHolder, AFailedStartLeavesNothingWatching) {
    intrusive_ptr<ISubsystem> none;
    const auto library = Create<ILibFactory>(product::clsid::kCommonServicesLib);
    EXPECT_RESULT(library->CreateSubsystem(nullptr, none.Ref()), eExceptionWithoutResult);
    EXPECT_RESULT(library->CreateSubsystem(source_.get(), nullptr), eExceptionWithoutResult);
    EXPECT_FALSE(none);

    // The ready flags cannot be watched without the registry monitor.
    locator().Withhold(registry_monitor::IRegistryMonitor::kIid);
    EXPECT_RESULT(subsystem_->Start(), eNotFound);
    locator().Restore(registry_monitor::IRegistryMonitor::kIid);
    locator().Withhold(IProxyProvider::kIid);
    source_->afterFetch = [&] { source_->PublishProductSettings(Manual(u"during the start")); };
    EXPECT_RESULT(subsystem_->Start(), eNotFound);
    locator().Restore(IProxyProvider::kIid);

    ASSERT_EQ(::RegDeleteKeyA(HKEY_LOCAL_MACHINE,
                              R"(Software\VeltaroLab\protected\ZMT.21.17\watchdog\ProxySettings\ProductReadyKey)"),
              ERROR_SUCCESS);
    EXPECT_RESULT(subsystem_->Start(), eFileNotFound);
    SetAgentMode(2);
    source_->PublishCourierSettings(Agent(u"agent"));
    EXPECT_TRUE(NothingArrives());
    EXPECT_FALSE(Traced(kFlow, "Subsystem started"));
    EXPECT_OK(subsystem_->BeginShutdown());
}

using ProxyTrace = test::HostTest;

TEST_F(ProxyTrace, NamesEachModeTypeAndAuthenticationOrCallsItUnexpected) {
    const auto traced = [this](ProxySettings settings) {
        tracer().Clear();
        helpers::TraceProxySettings(&tracer(), settings);
        return tracer().Text();
    };
    const std::pair<uint32_t, const char*> kModes[] = {{0, "Disabled"}, {1, "Manual"},     {2, "Auto"},
                                                       {3, "Auto2"},    {4, "Unexpected"}, {0xffffffff, "Unexpected"}};
    for (const auto& [mode, name] : kModes) {
        ProxySettings settings;
        settings.mode = ProxyMode{mode};
        settings.defaultProxy.host = u"proxy.example";
        const std::string text = traced(settings);
        EXPECT_THAT(text, testing::HasSubstr("prxprov_wd\tProxy provider mode: " + std::string(name) + "\n")) << mode;
        // Only a manual proxy names its server.
        EXPECT_EQ(text.find("prxprov_wd\t\tHost: proxy.example") != std::string::npos, mode == 1) << mode;
    }
    const std::pair<uint32_t, const char*> kAuthentications[] = {
        {0, "Auto"}, {1, "Basic"}, {2, "NTLM"}, {3, "Unexpected"}, {0xffffffff, "Unexpected"}};
    for (const auto& [authentication, name] : kAuthentications) {
        ProxySettings settings;
        settings.defaultProxy.authentication = ProxyAuthentication{authentication};
        EXPECT_THAT(traced(settings), testing::HasSubstr("prxprov_wd\t\tAuth type: " + std::string(name) + "\n"))
            << authentication;
    }
    for (const auto& [type, name] : {std::pair(1U, "HTTP"), {0U, "Unexpected"}, {2U, "Unexpected"}}) {
        ProxySettings settings;
        settings.defaultProxy.type = ProxyType{type};
        EXPECT_THAT(traced(settings), testing::HasSubstr("prxprov_wd\t\tProxy type: " + std::string(name) + "\n"))
            << type;
    }
}

}  // namespace
