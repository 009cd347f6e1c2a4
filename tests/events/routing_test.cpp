#include "events/processors/processors.h"
#include "product/events/edr_connector.h"
#include "product/events/relays.h"
#include "tests/events/sink_test.h"

namespace test {
namespace {

struct Subscriber : ozra::Implements<CatchAllEventProcessor, IStateRelayEvents> {
    ozra::result_t OZRA_CALL Process(const TaskDescriptor& task, const ozra::anyptr_t& event) override {
        lastTaskType = task.type;
        lastEvent = event.instance;
        return Notify();
    }
    ozra::result_t OZRA_CALL Notify() override {
        ++calls;
        return throws ? throw std::runtime_error("subscriber failed") : ozra::eUnexpected;
    }

    bool throws = false;
    size_t calls = 0;
    ozra::wstring_t lastTaskType;
    const void* lastEvent = nullptr;
};

class Routing : public SinkTest {
protected:
    template <class Subscription = INotificationRelaySubscription>
    ozra::intrusive_ptr<Subscriber> Subscribe(bool throws = false) {
        auto subscriber = ozra::MakeObject<Subscriber>();
        subscriber->throws = throws;
        OZRA_CHECK_RESULT(ozra::GetInterface<Subscription>(&locator())->Subscribe(subscriber.get()));
        return subscriber;
    }
};

TEST_F(Routing, TheCatchAllGetsTheEventAfterAMissAndAfterAThrow) {
    const auto subscriber = Subscribe();
    const IdsEvent event;
    Publish(u"IDS", event);
    EXPECT_TRUE(Traced(TraceLevel::kWarning, "[product::EventSink::Publish] Event processor wasn't found"));
    EXPECT_TRUE(Traced(TraceLevel::kFlow,
                       "[product::EventSink::Publish] taskDescriptor: {name = task, type = IDS, sessionId = 7}, "
                       "event serId: 0xd1bf1e43 end"));
    EXPECT_EQ(subscriber->lastTaskType, u"IDS");
    EXPECT_EQ(subscriber->lastEvent, &event);

    Publish(u"file_integrity_monitor", event);
    EXPECT_TRUE(Traced(TraceLevel::kError, "[product::EventSink::Publish] "));
    EXPECT_EQ(subscriber->calls, 2U);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(Routing, AThrowingSubscriberStopsTheLaterOnesButNotThePublisher) {
    const auto first = Subscribe();
    const auto thrower = Subscribe(true);
    const auto last = Subscribe();
    Publish(u"nobody", IdsEvent());
    EXPECT_TRUE(Traced(TraceLevel::kError, "subscriber failed"));
    EXPECT_TRUE(ozra::Failed(ozra::GetInterface<CatchAllEventProcessor>(&locator())->Process({}, {})));
    EXPECT_EQ(first->calls, 2U);
    EXPECT_EQ(last->calls, 0U);

    EXPECT_OK(ozra::GetInterface<INotificationRelaySubscription>(&locator())->UnsubscribeAndWait(thrower.get()));
    Publish(u"nobody", IdsEvent());
    EXPECT_EQ(last->calls, 1U);
}

TEST_F(Routing, AThrowingCatchAllFailsThePublication) {
    Add<Subscriber>().throws = true;
    EXPECT_TRUE(ozra::Failed(Sink().Publish({}, {})));
}

TEST_F(Routing, AStateNoticeWakesTheStateRelaysSubscribers) {
    const auto first = Subscribe<IStateRelaySubscription>();
    const auto thrower = Subscribe<IStateRelaySubscription>(true);
    Publish(u"xdr_tundra_connector", ConnectorStateNotice());
    EXPECT_EQ(first->calls, 1U);
    EXPECT_TRUE(Traced(TraceLevel::kError, "product::EdrTundraEventProcessor::ProcessEvent"));
    EXPECT_THAT(Reports(), IsEmpty());
}

TEST_F(Routing, AnUnknownOrMismatchedEventIsTracedAndHarmsNothing) {
    const struct {
        const char16_t* taskType;
        ozra::serid_t ownEvent;
        const char* error;  ///< Null where only the publication itself is traced.
    } kCases[] = {
        {u"app_ctrl.prevention.PreventionTask", 0x81f532df, "invalid event serId received: 0x0000abcd"},
        {u"xdr_response_task_type_get_file", 0x4f2c6781, "invalid event serId received: No name"},
        {u"ids", 0xd1bf1e43, "invalid serId. Expected: 0xd1bf1e43 Provided: 0x0000abcd"},
        {u"MacSpoofingProtection", 0x4794cfd8, "Processunexpected type of event - 43981 while expected - 1200934872"},
        {u"httpscan", 0x96574d5d, nullptr},
        {u"webctl", 0x26c2061d, "Unknown event type with serid 43981"},
        {u"cloudctl", 0x2fb4b59b, "cloud_ctrl\tCasbEventProcessor: Unknown event type with serid 43981"},
        {u"antiapt", 0x0c8ba273, nullptr},
        {u"appctla", 0x79fdb7ef, nullptr},
        {u"hipstask", 0x0b816253, nullptr},
        {u"firewall", 0xc86dd983, nullptr},
        {u"rollback", 0xbe1f4300, nullptr},
        {u"wipe", 0xa02fdbe1, "Unknown event: 'No name"},
        {u"log_inspector", 0x74631822, "Process] : Unknown event type with serid 0x0000abcd"},
        {u"xdr_tundra_connector", 0xcb53c02b, "Process] Unknown event type with serid 0x0000abcd"},
        {u"file_integrity_monitor", 0xe4e94b18, "invalid event serId received: 0x0000abcd"},
        {u"tundra_yara_scan_task_type", 0xeebf392f, "Processyara: "},
    };
    const auto subscriber = Subscribe();
    const char tooSmallForAnyEvent = 0;
    for (const auto& [taskType, ownEvent, error] : kCases) {
        SCOPED_TRACE(ozra::text::ToUtf8(taskType).c_str());
        tracer().Clear();
        PublishAny(taskType, {&tooSmallForAnyEvent, 0xabcd});
        EXPECT_TRUE(error ? Traced(TraceLevel::kError, error) : Traced(TraceLevel::kFlow, "event serId: 0x0000abcd"));
        EXPECT_FALSE(Traced(TraceLevel::kWarning, "wasn't found"));

        tracer().Clear();
        PublishAny(taskType, {nullptr, ownEvent});
        EXPECT_TRUE(Traced(TraceLevel::kError, ""));
    }
    EXPECT_EQ(subscriber->calls, 2 * std::size(kCases));
    EXPECT_THAT(Reports(), IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
}

// The sink does not look at what a processor answers, so each answer to an event of another type is asked for here.
TEST_F(Routing, AProcessorOfOneTypeOfEventAnswersAnotherTypeWithItsOwnCode) {
    const struct {
        const char* name;
        CreateProcessorFunction* create;
        ozra::result_t code;
        const char* error;  ///< Null where nothing is traced, or where the failure is thrown to the sink.
    } kCases[] = {
        {"appctla", CreateEacEventProcessor, ozra::eNotImplemented, nullptr},
        {"hipstask", CreateHipsEventProcessor, ozra::eNotImplemented, nullptr},
        {"firewall", CreateFirewallEventProcessor, ozra::eNotImplemented, nullptr},
        {"MacSpoofingProtection", CreateMacSpoofingProtectionEventProcessor, ozra::eInvalidArgument,
         "product::MacSpoofingProtectionEventProcessor::Processunexpected type of event - 43981 while expected - "
         "1200934872"},
        {"prevention", CreatePreventionEventProcessor, ozra::eInvalidArgument,
         "invalid event serId received: 0x0000abcd"},
        {"quarantine", CreateQuarantineEventProcessor, ozra::eInvalidArgument, "invalid event serId received: No name"},
        {"ids", CreateIdsEventProcessor, ozra::eInvalidArgument, "Expected: 0xd1bf1e43 Provided: 0x0000abcd"},
        {"httpscan", CreateWebAVEventProcessor, ozra::eUnspecified, nullptr},
        {"webctl", CreateWebControlEventProcessor, ozra::eUnspecified, "Unknown event type with serid 43981"},
        {"cloudctl", CreateCasbEventProcessor, ozra::eNotSupported, "Unknown event type with serid 43981"},
        {"antiapt", CreateAntiAptEventProcessor, ozra::sOk, nullptr},
        {"log_inspector", CreateLogInspectorEventProcessor, ozra::eNotSupported, "Unknown event type with serid"},
        {"xdr_tundra_connector", CreateEdrTundraEventProcessor, ozra::eNotSupported, "Unknown event type with serid"},
        {"file_integrity_monitor", CreateFileIntegrityMonitorEventProcessor, ozra::eInvalidArgument, nullptr},
        {"tundra_yara_scan_task_type", CreateYaraEventProcessor, ozra::eInvalidArgument, "Processyara: "},
        {"rollback", CreateUpdaterEventProcessor, ozra::eNotSupported, nullptr},
        {"wipe", CreateWipeEventProcessor, ozra::eExceptionWithoutResult, "Unknown event: 'No name"},
    };
    const char tooSmallForAnyEvent = 0;
    for (const auto& [name, create, code, error] : kCases) {
        SCOPED_TRACE(name);
        tracer().Clear();
        const ozra::intrusive_ptr<ITaskEventProcessor> processor = create(&locator());
        bool thrown = false;
        const ozra::result_t answer = [&] {
            try {
                return processor->Process({}, {&tooSmallForAnyEvent, 0xabcd});
            } catch (...) {
                thrown = true;
                return ozra::ManageException(nullptr);
            }
        }();
        EXPECT_RESULT(answer, code);
        // Only the file integrity monitor throws what it does not know, for the sink to trace.
        EXPECT_EQ(thrown, std::string_view(name) == "file_integrity_monitor");
        if (!thrown) {
            EXPECT_TRUE(error ? Traced(TraceLevel::kError, error) : !Traced(TraceLevel::kError, ""));
        }
    }
    EXPECT_THAT(Reports(), IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(Routing, OneMissingServiceFailsTheWholeSinkAndLeavesNothingBehind) {
    // The first processors and aggregators are built, and registered with the host, before each of these is asked for.
    const ozra::iid_t kServices[] = {
        CatchAllEventProcessor::kIid, IEventScheduler::kIid,     IGoingToStopNotifier::kIid,
        IReportWriter::kIid,          ReportMessageSender::kIid, IYaraScanResultSink::kIid,
    };
    for (const ozra::iid_t iid : kServices) {
        SCOPED_TRACE(testing::Message() << std::hex << iid);
        locator().Withhold(iid);
        EXPECT_TRUE(ozra::Failed(ThrownResult([this] { Create<IEventSink>(clsid::kEventSink); })));
        EXPECT_EQ(Get<host::StopNotifier>().ListenerCount(), 0U);
        locator().Restore(iid);
    }
    EXPECT_OK(ThrownResult([this] { Sink(); }));
    // One aggregator for the log inspector, two for the file integrity monitor.
    EXPECT_EQ(Get<host::StopNotifier>().ListenerCount(), 3U);
}

TEST_F(Routing, TheSinkNeedsTheEdrOrTheSandboxProfile) {
    tessel().taskManager().RemoveProfile("Edr");
    EXPECT_TRUE(ozra::Failed(ThrownResult([this] { Sink(); })));
    EXPECT_TRUE(Traced(TraceLevel::kError, "Quarantine events require QRN_PROFILE_EDR or QRN_PROFILE_SANDBOX"));
    tessel().taskManager().AddProfile("Sandbox");
    EXPECT_OK(ThrownResult([this] { Sink(); }));
}

/// Services of a test's own, whose types have no name outside this file.
struct CountingProcessor : ozra::Implements<CatchAllEventProcessor> {
    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& /*event*/) override {
        ++calls;
        return ozra::sOk;
    }
    size_t calls = 0;
};

struct CountingScheduler : host::Scheduler {
    ozra::result_t OZRA_CALL Register(IScheduledTaskCallback* callback, IScheduleController** controller) override {
        ++registered;
        return Scheduler::Register(callback, controller);
    }
    size_t registered = 0;
};

// The fixture's check of what is left behind fails when the host loses track of a service that replaced another.
TEST_F(SinkTest, ServicesOfTheTestsOwnAreFoundAndReleasedLikeTheHosts) {
    Add<CountingProcessor>();
    Add<CountingScheduler>();
    Publish(u"nobody", IdsEvent());
    EXPECT_EQ(Get<CountingProcessor>().calls, 1U);
    EXPECT_NE(Get<CountingScheduler>().registered, 0U);
}

}  // namespace
}  // namespace test
