// A service host runs for months, and may load and unload the module all that time.

#include "ozra/system/windows.h"

#include <tlhelp32.h>

#include <atomic>
#include <functional>
#include <thread>

#include "host/crypto/keyring.h"
#include "host/events/process_monitor.h"
#include "host/storage/memory_storage.h"
#include "host/storage/registry_storage.h"
#include "host/system/loopback_server.h"
#include "host/tessel/tessel.h"
#include "host/watchdog/proxy.h"
#include "host/web/sample_pages.h"
#include "host/web/traffic.h"
#include "product/dispatcher_events.h"
#include "product/events/edr_connector.h"
#include "product/events/relays.h"
#include "product/identity/fixed_values.h"
#include "product/identity/modes.h"
#include "product/identity/product_information.h"
#include "product/identity/sensor_id.h"
#include "product/identity/virtual_machine.h"
#include "product/localization.h"
#include "product/persistent_data.h"
#include "product/principal_resolver.h"
#include "product/product_persistent_storage.h"
#include "product/system/broadcast.h"
#include "product/system/cost_aware_networking.h"
#include "product/system/courier_install.h"
#include "product/system/network_isolation.h"
#include "product/system/orbis.h"
#include "product/system/policy.h"
#include "product/system/repair.h"
#include "product/system/request_resolver.h"
#include "product/system/shutdown_block.h"
#include "product/system/threat_info.h"
#include "product/system/trusted_time.h"
#include "product/system/yara_ioc.h"
#include "product/tasks/prevention.h"
#include "product/tasks/settings_controller.h"
#include "product/tasks/task_control.h"
#include "product/ui_link/remote_client.h"
#include "product/update/update_target.h"
#include "product/watchdog/common_services.h"
#include "product/watchdog/token_provider.h"
#include "product/web/certificate_resolver.h"
#include "product/web/help_links.h"
#include "product/web/traffic_monitor_settings.h"
#include "tests/module/class_rows.h"
#include "tests/support/handles.h"
#include "tests/support/host_test.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace product;
using namespace product::clsid;

/// One load of the module, in which every class does something. What the calls answer is tested elsewhere.
class Round : public host::ReferenceHost {
public:
    // Identity comes before storage, because UseStorage passes on the bytes that UseIdentity left
    // in bytes_. RunRound checks every row of kClassRows afterwards, so a class added there needs
    // a call in one of these groups.
    void UseEveryClass() {
        UseIdentity();
        UseStorage();
        UseTasks();
        UseNotifications();
        UseSystem();
        UseWeb();
        UseWatchdog();
    }

private:
    // Used as a temporary for results that nobody reads: it lives until the end of the full
    // expression, so the returned object is released as soon as the call is over.
    template <class I>
    using Out = intrusive_ptr<I>;

    /// Calls an operation whose only argument is its result.
    template <class I, class Value>
    result_t Ask(clsid_t clsid, result_t (OZRA_CALL I::*operation)(Value*)) {
        // Both types are deduced from the member pointer. The object is a temporary that goes at
        // the end of the statement and the value goes on return, so nothing of the call outlives
        // it.
        Value value{};
        return (*Create<I>(clsid).*operation)(&value);
    }

    void UseIdentity() {
        using namespace xdr::sensor_id;
        // Stored ahead of the calls below, so that any of them that reads this value finds sixteen
        // bytes of 1.
        host::SetRegistryValue(R"(HKLM\SAM\SAM\Domains\Account)", "V", bytes_t(16, 1));
        EXPECT_OK(Ask(kProductInformation, &IProductInformation::GetPCID));
        EXPECT_OK(Ask(kProductInfoProvider, &IProductInfoProvider::GetUpdateTarget));
        EXPECT_OK(Ask(kProductEditionProvider, &IProductEditionProvider::GetEdition));
        EXPECT_OK(Ask(kDetectProcessingModeSettings, &IDetectProcessingModeSettings::GetProcessingMode));
        EXPECT_OK(Ask(kServiceModeProvider, &IServiceModeProvider::GetMode));
        EXPECT_OK(Ask(kConstantGuidProvider, &IConstantGuidProvider::GetGuid));
        EXPECT_OK(Ask(kSensorIdProvider, &ISensorIdProvider::GetSensorId));
        // An expected error serves as well as a success here: the object is still made, called and
        // released, and the failing path must leave nothing behind either.
        EXPECT_RESULT(Ask(kProductInstanceId, &IProductInstanceId::GetId), eFileNotFound);
        EXPECT_RESULT(Ask(kCryptoModuleTypeProvider, &ICryptoModuleTypeProvider::GetCryptoModuleType), eFileNotFound);
        // Both depend on the hypervisor of the machine that runs the test.
        EXPECT_RESULT(Ask(kVirtualMachineInfoProvider, &IVirtualMachineInfoProvider::GetVmType),
                      Ask(kCurrentDevice, &IMachineIdProvider::MachineId));
        EXPECT_RESULT(Create<ISensorIdUpgrader>(kSensorIdUpgrader)->Upgrade(nullptr, nullptr), eInvalidArgument);
        EXPECT_OK(Create<IPrincipalResolver>(kPrincipalResolver)->Resolve(u"NT AUTHORITY\\SYSTEM", &bytes_));
    }

    void UseStorage() {
        EXPECT_OK(Create<IPersistentData>(kPersistentData)->SetField("Field", true));
        EXPECT_OK(Create<IProductPersistentStorage>(kProductPersistentStorage)
                      ->CreateStorage("Name", Out<IKeyValueStorage>().Ref()));
        EXPECT_OK(Create<IByteBlobProvider>(kByteBlobProvider)->GetBlob({bytes_.begin(), bytes_.end()}, &bytes_));
    }

    void UseTasks() {
        bool visible = false;
        EXPECT_OK(Create<IScopedTaskStopperFactory>(kScopedTaskStopperFactory)
                      ->CreateScopedTaskStopper(u"File_Monitoring", StopMode{}, Out<IScopedTaskStopper>().Ref()));
        EXPECT_OK(Create<IStopTaskFacade>(kStopTaskFacade)->StopTask(this, "Scan_My_Computer"));
        EXPECT_OK(Create<IProfileInfoProvider>(kProfileInfoProvider)
                      ->GetProfileVisibilityProperty("File_Monitoring", &visible));
        // Succeeded lets through any success code, whichever one the task's state gives.
        EXPECT_TRUE(Succeeded(
            Create<xdr::IPreventionTaskManager>(kPreventionTaskManager)->IsTaskRunning(xdr::PreventionType{})));
        EXPECT_OK(Create<ISettingsController>(kSettingsController)->ResetAllSettings());
        EXPECT_OK(Create<IUiSessionTmFacadeFactory>(kRemoteTesselClientFactory)
                      ->CreateUiTmFacadeForSession(Out<IRemoteTesselClient>().Ref()));
    }

    void UseNotifications() {
        const TaskDescriptor task = {u"task", u"xdr_tundra_connector", 1};
        // The calls below get the address of this one event, so it has to live until the last of
        // them has returned.
        const ConnectorConnectedEvent event{"edr.example.org"};
        EXPECT_OK(Create<IEventSink>(kEventSink)->Publish(task, anyptr_t(&event)));
        EXPECT_OK(Create<CatchAllEventProcessor>(kNotificationRelay)->Process(task, anyptr_t(&event)));
        EXPECT_OK(Create<IRequestResolver>(kRequestResolver)->ResolveRequest(task, anyptr_t(&event)));
        EXPECT_OK(Create<IStateRelayEvents>(kStateRelay)->Notify());
        EXPECT_OK(Create<IDispatcherEvents>(kEventsDispatcher)->OnFirstEvent(1, 2, 3, 4, 5));
        EXPECT_OK(Create<IBroadcastNotification>(kEventBroadcaster)->Notify(1));
        EXPECT_OK(Create<IPolicyStateEvents>(kPolicyControllerProxy)->OnChangeState(1));
        EXPECT_OK(Create<INetworkIsolationEvents>(kNetworkIsolationEvents)
                      ->OnNetworkIsolationStarted({1, IsolationInitiator::kTundra}));
        EXPECT_OK(Ask(kCourierInstallEventsDispatcher, &ICourierInstallState::GetInstallValue));
    }

    void UseSystem() {
        using namespace bl::reporting;
        using namespace system_block;
        // Declared before the connection and so destroyed after it. The port is read from the
        // server, so the test needs no fixed one.
        host::LoopbackServer server(SyslogProtocol::kUdp);
        intrusive_ptr<ISyslogConnection> connection;
        // The lines below dereference the connection, so a failure has to stop here. ASSERT_OK
        // leaves just this function; the web and watchdog groups still run.
        ASSERT_OK(
            Create<ISyslogConnectionProvider>(kSyslogConnectionProvider)->CreateConnection(&tracer(), &connection));
        EXPECT_OK(connection->Connect(SyslogProtocol::kUdp, host::LoopbackServer::kAddress, server.Port()));
        EXPECT_OK(connection->Send({}));

        EXPECT_OK(Create<ISystemShutdownBlockFactory>(kSystemShutdownBlockFactory)
                      ->CreateShutdownBlock(Out<ISystemShutdownBlock>().Ref()));
        EXPECT_OK(Create<IYaraIocHolder>(kYaraIocHolder)
                      ->AddIocFromFile(wstring_t(host::ProgramFolder() + u"\\libwinpthread-1.dll"), &text_));
        EXPECT_OK(Create<IOrbisNetworkSwitcherAuth>(kOrbisNetworkSwitcherAuth)->Execute(this));
        EXPECT_OK(Ask(kCostAwareNetworking, &ICostAwareNetworking::IsTrafficLimitActive));
        // The host of this round has nothing to find for this request or for the three after it,
        // so each is expected to end in its own error code.
        EXPECT_RESULT(Create<app_ctrl::IOrbisInfoProviderAsync>(kOrbisInfoProviderAsync)->RequestOrbisInfo({1}),
                      eNotFound);
        EXPECT_RESULT(Create<IThreatInfoFormatter>(kThreatInfoFormatter)->FormatQBThreatInfo(1, &text_), eNotFound);
        EXPECT_RESULT(Ask(kExternalTrustedTimeProvider, &IExternalTrustedTimeProvider::GetLastKnownTrustedTimeUtc),
                      eNotReady);
        EXPECT_RESULT(
            Create<IProductRepairController>(kProductRepairController)->RunInstallerOnWfpmgrInstallErrorIfNeeded(),
            eFileNotFound);
    }

    void UseWeb() {
        // The HTML page providers have no Create call of their own in this class. The check of
        // their rows in RunRound therefore counts on other calls, such as these builders, to make
        // them.
        for (const host::SamplePage& sample : host::SamplePages()) {
            string_t page;
            EXPECT_OK(sample.build(*this, {}, &page));
        }
        EXPECT_OK(Create<IHelpLinkProvider>(kHelpLinkProvider)->GetSearchThreatLink(u"Sample", &text_));
        EXPECT_OK(Ask(kLocalizationInfoService, &ILocalizationInfo::GetLocalizationInfo));
        // The key is absent on purpose, which takes the lookup through to its eNotFound ending.
        EXPECT_RESULT(
            Create<ILocalizationProvider>(kLocalizationProvider)->GetStringFromLocalizer(u"Common", u"Absent", &text_),
            eNotFound);

        // The process entry and the connection must carry the same id, so that the connection
        // belongs to a process the host knows. That entry and the task settings are put in place
        // before Resolve runs.
        constexpr uint32_t kBrowser = 5200;
        Get<host::ProcessMonitor>().AddProcess({.pid = kBrowser, .info = {u"C:\\browser.exe", u"", u"", 1}});
        Get<host::Tessel>().SetTaskSettings(kTrafficMonitorSection, TrafficMonitorSettings());
        // Gives the output a defined value; which verdict comes back is not checked.
        auto verdict = InvalidCertificateVerdict::kBan;
        EXPECT_OK(Create<IInvalidCertificateResolver>(kInvalidCertificateResolver)
                      ->Resolve(MakeObject<host::Connection>(kBrowser).get(),
                                MakeObject<host::ServerCertificate>("expired.example.com", 0x80040001).get(),
                                &verdict));
    }

    void UseWatchdog() {
        using namespace watchdog::common_services;
        watchdog::ProductProxySettings settings;
        settings.enabled = true;
        settings.automatic = false;
        // The password goes in as a stored credential, made with this host's own locator.
        settings.manualAddress = {u"proxy.example.test", 3128, true, u"user",
                                  host::ToStoredCredential(&locator(), u"secret")};
        const auto source = MakeObject<host::ProxySettingsSource>();
        // Published before the subsystem exists, so the settings are already there when it is
        // created and started. The source is also declared first and so outlives the local
        // subsystem pointer.
        source->PublishProductSettings(settings);
        intrusive_ptr<ISubsystem> subsystem;
        ASSERT_OK(Create<ILibFactory>(kCommonServicesLib)->CreateSubsystem(source.get(), subsystem.Ref()));
        EXPECT_OK(subsystem->Start());
        // Matches the Start above, before the pointer is released at the end of the function.
        EXPECT_OK(subsystem->BeginShutdown());

        intrusive_ptr<ITokenProvider> tokens;
        ASSERT_OK(Create<ITokenProviderFactory>(kTokenProviderFactory)->CreateTokenProvider(tokens.Ref()));
        EXPECT_OK(tokens->GetCurrentThreadToken(Out<IToken>().Ref()));
        EXPECT_OK(Ask(kUpdateTarget, &update::IUpdateTarget::GetCommonUpdateTarget));
    }

    // Output shared by several calls. The contents go unchecked, but GetBlob takes what Resolve
    // wrote here as its input.
    bytes_t bytes_;
    wstring_t text_;
};

// Counts the threads of this process. Zero means that the listing failed, since the calling thread
// is itself one of them.
size_t RunningThreads() {
    // A thread snapshot covers the whole system whatever process id is passed, hence the
    // comparison with the owner below. Its handle is closed on return and so does not add to a
    // later count.
    const ScopedFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 thread = {};
    // Thread32First fails unless the size is set beforehand.
    thread.dwSize = sizeof(thread);
    size_t count = 0;
    for (BOOL more = ::Thread32First(snapshot.get(), &thread); more; more = ::Thread32Next(snapshot.get(), &thread)) {
        count += thread.th32OwnerProcessID == ::GetCurrentProcessId() ? 1 : 0;
    }
    return count;
}

// Takes the module through one whole life: load, use of every class, shutdown and unload. The
// handle and thread counts are taken by the caller, once the host object is gone as well.
void RunRound() {
    Round round;
    round.UseEveryClass();
    // Has to come before Shutdown, while the module is still loaded and can answer.
    for (const test::ClassRow& row : test::kClassRows) {
        EXPECT_TRUE(round.module().HasCreated(row.clsid)) << row.name;
    }
    EXPECT_THAT(round.Shutdown(), testing::IsEmpty());
    // The lookup does not load the library or add a reference, so null shows that it is really
    // gone from the process, while the host object still exists.
    EXPECT_EQ(::GetModuleHandleW(L"hx_services.dll"), nullptr);
}

TEST(Reloading, LeavesNoObjectBlockHandleOrThreadBehind) {
    // The system's libraries open handles of their own when they are first used.
    RunRound();
    // The baseline is taken after one full round, so one-time costs are already part of it.
    const size_t handles = test::OpenHandles();
    const size_t threads = RunningThreads();
    // Two failed counts of zero would compare equal and prove nothing.
    ASSERT_GT(handles, 0U);
    ASSERT_GT(threads, 0U);
    // Stops at the first round that fails. One handle left behind per round would show in round 0
    // as the baseline plus one, and the rest would only repeat it.
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
        RunRound();
        EXPECT_EQ(test::OpenHandles(), handles) << "round " << round;
        EXPECT_EQ(RunningThreads(), threads) << "round " << round;
    }
}

// Counts of handles measure the module only if the host's own locks leave none behind, also after threads met there.
// The same threads meet on the new locks of each round: threads that come and go open a handle of their own now and
// then, which would be counted against the locks.
TEST(Reloading, TheHostsLocksLeaveNoHandleBehindOnceContended) {
    // Each contend makes 4 x 2000 = 8000 calls. With two contends a round and eleven rounds, that
    // is 176000 calls in the whole test.
    constexpr int kThreads = 4;
    constexpr int kCalls = 2000;
    // Not guarded by a lock. It is written before started goes up, and the workers read it after
    // seeing the new number; the wait for all four to finish keeps the next write away from their
    // calls.
    std::function<void()> use;
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
    const auto contend = [&](std::function<void()> next) {
        use = std::move(next);
        // Must come before started is raised: a quick worker could otherwise finish first, its
        // count would be wiped, and the poll would not reach four.
        finished = 0;
        ++started;
        return test::PollUntil([&] { return finished == kThreads; });
    };
    // Declared after the state that the workers use, so it is destroyed first. Each jthread then
    // asks its worker to stop and joins it, while use and both counters still exist.
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&](const std::stop_token& stop) {
            // Starting from 0 makes a worker wait for the first batch, and one that starts late
            // still sees 1 and joins in.
            for (int seen = 0; !stop.stop_requested();) {
                if (started == seen) {
                    ::Sleep(1);
                    // Goes back through the stop check, so an idle worker notices a stop request
                    // after about a millisecond.
                    continue;
                }
                // Remembers the batch just taken, so it runs once: with started at 1, the worker
                // runs, then waits until it reads 2. It cannot miss a batch, as the next one waits
                // for all four.
                seen = started;
                for (int call = 0; call < kCalls; ++call) {
                    use();
                }
                // Counted after the last call, so four means that no worker is still inside use
                // and the objects behind it may go.
                ++finished;
            }
        });
    }
    // Builds a new storage and a new task manager each time, so every round meets on locks that
    // have not been used before. Both contends wait for the workers, which lets the lambdas refer
    // to locals.
    const auto round = [&] {
        const auto storage = MakeObject<host::MemoryStorage>();
        const bool stored = contend([&] { storage->SetValue("value", variant_t(1U), 0); });
        // The task manager is built on this space, so the space is declared first and destroyed
        // last.
        host::TesselObjectSpace space;
        host::TaskManager tasks(space);
        return contend([&] { tasks.TakeCalls(); }) && stored;
    };
    // Threads open handles of their own when they are first used.
    ASSERT_TRUE(round());
    // The four workers are alive both here and at the final count, so their own handles stand on
    // both sides of the comparison.
    const size_t handles = test::OpenHandles();
    constexpr int kRounds = 10;
    for (int count = 0; count < kRounds; ++count) {
        ASSERT_TRUE(round());
    }
    // Compared once after ten rounds: a lock that left one handle behind each time would show as
    // ten extra.
    EXPECT_EQ(test::OpenHandles(), handles);
}

}  // namespace
