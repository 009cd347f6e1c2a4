#include <objbase.h>

#include <clocale>
#include <ctime>
#include <fstream>
#include <future>
#include <thread>

#include "host/localization/localization.h"
#include "host/storage/registry_storage.h"
#include "host/system/ioc_store.h"
#include "host/system/protection_components.h"
#include "host/tessel/authorization.h"
#include "services/system/cost_aware_networking_impl.h"
#include "services/threats/yara_ioc_holder.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"

/// This program's import table entry.
extern decltype(&::CreateFileW) importedCreateFile asm("__imp__CreateFileW@28");

namespace {

using namespace ozra;
using namespace product;
using namespace winrt_abi;
using testing::ElementsAre;
using Providers = test::HostTest;

template <class I>
struct RuntimeObject : I {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }

    HRESULT HandOut(I** out) {
        *out = this;
        AddRef();
        return S_OK;
    }

    ULONG references = 0;
};

struct Cost : RuntimeObject<IConnectionCost> {
    HRESULT STDMETHODCALLTYPE get_NetworkCostType(NetworkCostType* out) override {
        *out = type;
        return S_OK;
    }
    NetworkCostType type = NetworkCostType::kFixed;
};

struct Profile : RuntimeObject<IConnectionProfile> {
    explicit Profile(Cost& cost) : cost(cost) {}
    HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectionCost(IConnectionCost** out) override { return cost.HandOut(out); }
    Cost& cost;
};

struct Network : RuntimeObject<INetworkInformationStatics> {
    explicit Network(Profile& profile) : profile(profile) {}
    HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInternetConnectionProfile(IConnectionProfile** out) override {
        return online ? profile.HandOut(out) : S_OK;
    }
    Profile& profile;
    bool online = true;
};

TEST_F(Providers, TrafficIsLimitedOnlyOnAMeteredConnection) {
    WindowsRuntime runtime = WindowsRuntime::Load();
    ASSERT_TRUE(runtime.getActivationFactory);
    Cost cost;
    Profile profile(cost);
    Network network(profile);
    runtime.getActivationFactory = [&](HSTRING, const GUID&, void** out) {
        return network.HandOut(reinterpret_cast<INetworkInformationStatics**>(out));
    };
    const auto limited = [&] {
        bool active = true;
        EXPECT_OK(MakeObject<CostAwareNetworking>(&locator(), runtime)->IsTrafficLimitActive(&active));
        return active;
    };
    EXPECT_FALSE(limited());
    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\watchdog\ApplicationSettings)",
                           "TrafficLimit", uint32_t{1});
    const std::pair<int, const char*> types[] = {
        {0, "Unknown"},         {1, "Unrestricted"}, {7, "Undefined (7)"},
        {-1, "Undefined (-1)"}, {2, "Fixed"},        {3, "Variable"},
    };
    for (const auto& [type, name] : types) {
        cost.type = NetworkCostType{type};
        tracer().Clear();
        EXPECT_EQ(limited(), type == 2 || type == 3) << name;
        EXPECT_TRUE(Traced(TraceLevel::kFlow, std::string("Network cost type: '") + name + "'")) << name;
    }

    ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_TRUE(limited());
    EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    ::CoUninitialize();
    ::CoUninitialize();

    runtime.osVersion = 0x601;
    EXPECT_FALSE(limited());
    runtime.osVersion = 0x602;
    EXPECT_TRUE(limited());
    network.online = false;
    EXPECT_FALSE(limited());
    EXPECT_EQ(cost.references + profile.references + network.references, 0U);
}

// Wine's runtime has no network information class, so the real calls end at the activation factory.
TEST_F(Providers, TheRealRuntimeIsAskedAndItsRefusalMeansNoLimit) {
    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\watchdog\ApplicationSettings)",
                           "TrafficLimit", uint32_t{1});
    bool active = true;
    EXPECT_OK(Create<ICostAwareNetworking>(clsid::kCostAwareNetworking)->IsTrafficLimitActive(&active));
    EXPECT_FALSE(active);
    EXPECT_TRUE(Traced(TraceLevel::kError, "INetworkInformationStatics"));
}

TEST_F(Providers, TheNetworkIsSwitchedOnlyForAnAuthorizedClient) {
    const auto switcher = Create<IOrbisNetworkSwitcherAuth>(clsid::kOrbisNetworkSwitcherAuth);
    auto& authorization = Get<host::AuthorizationService>();
    for (const auto& [answer, result] :
         {std::pair{sFalse, eProhibited}, {result_t{2}, eProhibited}, {eTimeout, eTimeout}, {sOk, sOk}}) {
        authorization.Answer(answer);
        EXPECT_RESULT(switcher->Execute(this), result);
        EXPECT_RESULT(switcher->ExecuteWithArgument(this, 9), result);
        EXPECT_THAT(authorization.TakeRequests(), testing::Each(host::AuthorizationService::Request{this, 3}));
    }
    EXPECT_THAT(Get<host::NetworkSwitcher>().Take(), ElementsAre(std::nullopt, 9));
}

TEST_F(Providers, ThreatBlocksHaveOneLineForEachField) {
    auto& texts = Get<host::Localization>();
    auto& records = Get<host::ThreatRecords>();
    texts.SetText(u"Common", u"ProductName_ZMT_Full", u"Guard");
    texts.SetText(u"report\\detect_type", u"Trojware", u"Trojan");
    texts.SetText(u"report\\detect_type", u"Undetect", u"None");
    texts.SetText(u"report\\object_type", u"ThreatObjectType_Unknown", u"Thing");
    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\environment)", "ProductVersion",
                           wstring_t(u"21.17"));
    records.threats[1ULL << 32] = {2, "Evil\r\nThreatDanger=0", 4, 0x5003, u"a\nb", UINT64_MAX - 1};
    records.threats[2] = {2, "", 0, 0x6002, u"", 0};
    records.starts[3] = {u"app.exe", 133540960890000000};

    const auto formatter = Create<IThreatInfoFormatter>(clsid::kThreatInfoFormatter);
    wstring_t block;
    EXPECT_OK(formatter->FormatOsAndQrnInfo(&block));
    EXPECT_EQ(block, u"[Info]\r\nOsVersion=Windows\r\nProductName=Guard\r\nProductVersion=21.17\r\n");
    EXPECT_OK(formatter->FormatAppThreatInfo(3, &block));
    EXPECT_THAT(text::ToUtf8(block).c_str(),
                testing::ContainsRegex("Type=None\r\nThreatName=\r\nThreatDanger=0\r\nObjectType=Thing\r\nObjectName="
                                       "app.exe\r\nScanningBasesTime=.*2024"));
    EXPECT_OK(formatter->FormatQBThreatInfo(1ULL << 32, &block));

    EXPECT_RESULT(formatter->FormatQBThreatInfo(2, &block), eNotFound);
    locator().Withhold(app_ctrl::IApplicationStartLog::kIid);
    EXPECT_RESULT(formatter->FormatAppThreatInfo(3, &block), eExceptionWithoutResult);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Description: Failed to get application start log, error: Not found"));
    EXPECT_EQ(block,
              u"[General]\r\nThreatType=Trojan\r\nThreatName=Evil  "
              u"ThreatDanger=0\r\nThreatDanger=4\r\nObjectType=Thing\r\nObjectName=a b\r\nScanningBasesTime=\r\n");

    // In a code page of two-byte characters a lead byte alone is no text: the block stays as it was.
    const wstring_t before = block;
    records.threats[4] = {2, "Evil\x81", 4, 0x5003, u"", 0};
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, ".932"));
    const ScopeExitCall restore([&] { std::setlocale(LC_ALL, locale.c_str()); });
    EXPECT_RESULT(formatter->FormatQBThreatInfo(4, &block), eBadCast);
    EXPECT_EQ(block, before);
    records.threats[4].threatName = "Evil\x81\x40";
    EXPECT_OK(formatter->FormatQBThreatInfo(4, &block));
    EXPECT_THAT(text::ToUtf8(block).c_str(), testing::HasSubstr("ThreatName=Evil\u3000\r\n"));
}

TEST_F(Providers, EachThreatAndObjectTypeHasItsName) {
    using Names = std::pair<uint32_t, std::u16string_view>;
    const Names threatTypes[] = {
        {1, u"Virware"},   {2, u"Trojware"},         {3, u"MaliciousTools"}, {4, u"Adware"},    {5, u"Pornware"},
        {6, u"Riskware"},  {7, u"Packed"},           {20, u"Xfiles"},        {21, u"Software"}, {22, u"Hidden"},
        {23, u"Pupware"},  {24, u"Anomaly"},         {30, u"Undetect"},      {40, u"Banner"},   {50, u"Attack"},
        {51, u"Registry"}, {52, u"Suspicion"},       {60, u"Vulnerability"}, {70, u"Phishing"}, {80, u"Attachment"},
        {90, u"Urgent"},   {100, u"SuspicUrl"},      {0, u"Unknown"},        {8, u"Unknown"},   {25, u"Unknown"},
        {101, u"Unknown"}, {0xffffffff, u"Unknown"},
    };
    const Names objectTypes[] = {
        {0x0000, u"ThreatObjectType_File"},          {0x2001, u"ThreatObjectType_LogicalDrive"},
        {0x2002, u"ThreatObjectType_PhysicalDisk"},  {0x3001, u"ThreatObjectType_SystemMemory"},
        {0x5001, u"ThreatObjectType_MemoryProcess"}, {0x5002, u"ThreatObjectType_MemoryModule"},
        {0x5004, u"ThreatObjectType_Script"},        {0x6000, u"ThreatObjectType_MailMsg"},
        {0x6001, u"ThreatObjectType_MailMsg"},       {0x6002, u"ThreatObjectType_MailMsg"},
        {0x6003, u"ThreatObjectType_MailMsgAttach"}, {0x10001, u"ThreatObjectType_StartUp"},
        {0x10002, u"ThreatObjectType_Folder"},       {0x10006, u"ThreatObjectType_URL"},
        {0x1000B, u"ThreatObjectType_AmsiStream"},   {0x1000C, u"ThreatObjectType_OleStorage"},
        {0x0001, u"ThreatObjectType_Unknown"},       {0x5003, u"ThreatObjectType_Unknown"},
        {0x6004, u"ThreatObjectType_Unknown"},       {0x1000D, u"ThreatObjectType_Unknown"},
        {0xffffffff, u"ThreatObjectType_Unknown"},
    };
    auto& texts = Get<host::Localization>();
    for (const auto& [type, key] : threatTypes) {
        texts.SetText(u"report\\detect_type", key, u"Name of " + std::u16string(key));
    }
    for (const auto& [type, key] : objectTypes) {
        texts.SetText(u"report\\object_type", key, u"Name of " + std::u16string(key));
    }
    const auto formatter = Create<IThreatInfoFormatter>(clsid::kThreatInfoFormatter);
    // Each row of one table, beside the last row of the other.
    const auto holds = [&](const Names& threat, const Names& object) {
        Get<host::ThreatRecords>().threats[7] = {threat.first, "", 0, object.first, u"", 0};
        wstring_t block;
        ASSERT_OK(formatter->FormatQBThreatInfo(7, &block)) << std::hex << threat.first << " " << object.first;
        EXPECT_EQ(block, wstring_t(u"[General]\r\nThreatType=Name of " + std::u16string(threat.second) +
                                   u"\r\nThreatName=\r\nThreatDanger=0\r\nObjectType=Name of " +
                                   std::u16string(object.second) + u"\r\nObjectName=\r\nScanningBasesTime=\r\n"));
    };
    for (const Names& threat : threatTypes) {
        holds(threat, std::end(objectTypes)[-1]);
    }
    for (const Names& object : objectTypes) {
        holds(std::end(threatTypes)[-1], object);
    }
}

TEST_F(Providers, IndicatorsAreStoredAsTheServiceThroughOneBuffer) {
    const wstring_t path(ScratchFolder() + u"\\apt.yar");
    std::ofstream(AsWide(path.c_str()), std::ios::binary) << std::string(70000, 'r');
    const auto holder = Create<IYaraIocHolder>(clsid::kYaraIocHolder);
    auto& store = Get<host::IocStore>();
    wstring_t name;

    const test::ScopedImpersonation asUser;
    const std::time_t before = std::time(nullptr);
    ASSERT_OK(holder->AddIocFromFile(path, &name));
    EXPECT_TRUE(test::IsImpersonating());
    const host::StoredIoc stored = store.Take().at(0);
    EXPECT_EQ(stored.name, name);
    EXPECT_TRUE(name.view().starts_with(u"apt.yar"));
    EXPECT_THAT(std::wcstol(AsWide(name.c_str() + 7), nullptr, 10),
                testing::AllOf(testing::Ge(before), testing::Le(std::time(nullptr))));
    EXPECT_THAT(stored.writes, ElementsAre(std::string(32768, 'r'), std::string(32768, 'r'), std::string(4464, 'r')));
    EXPECT_EQ(stored.buffers.size(), 1U);
    EXPECT_EQ(std::pair(stored.mode, stored.flags), std::pair(2U, 0U));
    EXPECT_FALSE(stored.impersonated);

    store.writeLimit = 100;
    EXPECT_RESULT(holder->AddIocFromFile(path, &name), eUnspecified);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Unable to copy source file to destination: '"));
    EXPECT_TRUE(Traced(TraceLevel::kError, "\\apt.yar' -> 'apt.yar"));
    EXPECT_TRUE(store.Take().empty());
    store.writeLimit = UINT32_MAX;
    store.AnswerWith(eOutOfSpace);
    EXPECT_RESULT(holder->AddIocFromFile(path, &name), eOutOfSpace);
    EXPECT_RESULT(holder->AddIocFromFile(path + u"x", &name), eFileNotFound);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Unable to open file "));
    EXPECT_RESULT(holder->AddIocFromFile(path + std::u16string_view(u"\0\\other", 7), &name), eInvalidArgument);
}

// Wine checks no access list against a thread's token, so the test watches the call that opens the file.
TEST_F(Providers, IndicatorsAreOpenedAsTheCaller) {
    const auto holder = MakeObject<YaraIocHolder>(&locator());
    DWORD protection = 0;
    ASSERT_TRUE(::VirtualProtect(&importedCreateFile, sizeof(importedCreateFile), PAGE_READWRITE, &protection));
    const ScopeExitCall restore([real = importedCreateFile] { importedCreateFile = real; });
    importedCreateFile = [](LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) WINAPI {
        ::SetLastError(test::IsImpersonating() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    };

    wstring_t name;
    EXPECT_RESULT(holder->AddIocFromFile(u"secret.yar", &name), eFileNotFound);
    const test::ScopedImpersonation asUser;
    EXPECT_RESULT(holder->AddIocFromFile(u"secret.yar", &name), eAccessDenied);
}

TEST_F(Providers, TrustedTimeIsCachedUntilTheBasesChange) {
    auto& updater = Get<host::Updater>();
    auto provider = Create<IExternalTrustedTimeProvider>(clsid::kExternalTrustedTimeProvider);
    uint64_t time = 0;
    EXPECT_RESULT(provider->GetLastKnownTrustedTimeUtc(&time), eNotReady);
    updater.basesDate = 133540960890000000;
    EXPECT_OK(provider->GetLastKnownTrustedTimeUtc(&time));
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "trustedTimeUtc = 2024/03/05 07:08:09, from cache (no)"));

    intrusive_ptr<ITaskStateEvents> listener;
    updater.ForEachSubscriber([&](ITaskStateEvents& subscriber) { listener = &subscriber; });
    const struct {
        std::string_view type;
        TaskStateValue state;
        bool resets;
    } cases[] = {
        // The task types are compared whole and with their case.
        {"Updater", {6, 0}, false}, {"updaters", {6, 0}, false}, {"rollback2", {0, 2}, false},
        {"updater", {5, 1}, false}, {"updater", {6, 0}, true},   {"rollback", {0, 2}, true},
        {"updater", {0, 3}, true},
    };
    for (const auto& [type, state, resets] : cases) {
        ++updater.basesDate;
        EXPECT_OK(listener->OnTaskStateChanged(nullptr, {type.data(), type.size()}, {}, state));
        EXPECT_OK(provider->GetLastKnownTrustedTimeUtc(&time));
        EXPECT_EQ(time == updater.basesDate, resets);
    }
    provider.reset();
    EXPECT_RESULT(listener->OnTaskStateChanged(nullptr, {"updater", 7}, {}, {6, 0}), sFalse);
}

TEST_F(Providers, NoTrustedTimeComesFromAnUpdaterThatRefusesItsListener) {
    Add<host::RefusingListeners<host::Updater, ITaskStateEvents>>();
    EXPECT_RESULT(
        test::ThrownResult([&] { Create<IExternalTrustedTimeProvider>(clsid::kExternalTrustedTimeProvider); }),
        eAccessDenied);
}

/// The bases date as it is when it is asked for; the first request waits until the test opens the gate.
class HeldBases : public Implements<update::IBasesInfoFacade> {
public:
    result_t OZRA_CALL GetBasesDate(uint64_t* time) override {
        const uint64_t date = this->date;
        reads.Raise();
        if (reads.Value() == 1) {
            gate.Pass();
        }
        *time = date;
        return sOk;
    }

    test::Counter reads;
    test::Gate gate;
    std::atomic<uint64_t> date = 133540960890000000;
};

// The cache is checked, filled and reset under one lock: a request and a reset that come while the bases date is
// being read wait for it, so that the reset is not lost and the next request reads the new date.
TEST_F(Providers, ARequestHeldInItsReadingHoldsOffOtherRequestsAndTheReset) {
    auto& bases = Add<HeldBases>();
    const auto provider = Create<IExternalTrustedTimeProvider>(clsid::kExternalTrustedTimeProvider);
    intrusive_ptr<ITaskStateEvents> listener;
    Get<host::Updater>().ForEachSubscriber([&](ITaskStateEvents& subscriber) { listener = &subscriber; });
    ASSERT_TRUE(listener);
    const uint64_t old = bases.date;
    uint64_t times[3] = {};
    std::future<result_t> first =
        std::async(std::launch::async, [&] { return provider->GetLastKnownTrustedTimeUtc(&times[0]); });
    ASSERT_TRUE(bases.reads.Reaches(1));
    std::future<result_t> others[] = {
        std::async(std::launch::async, [&] { return provider->GetLastKnownTrustedTimeUtc(&times[1]); }),
        std::async(std::launch::async,
                   [&] {
                       return listener->OnTaskStateChanged(nullptr, {"updater", 7}, {}, {6, 0});
                   }),
    };
    // Far longer than either takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const std::future<result_t>& other : others) {
        EXPECT_EQ(other.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    }
    EXPECT_EQ(bases.reads.Value(), 1);

    bases.date = old + 1;
    bases.gate.Open();
    ASSERT_TRUE(test::Ready(first));
    EXPECT_OK(first.get());
    for (std::future<result_t>& other : others) {
        ASSERT_TRUE(test::Ready(other));
        EXPECT_OK(other.get());
    }
    EXPECT_EQ(times[0], old);
    EXPECT_OK(provider->GetLastKnownTrustedTimeUtc(&times[2]));
    EXPECT_EQ(times[2], old + 1);
}

}  // namespace
