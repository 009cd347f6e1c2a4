/*
 * Drives the components that pass events and requests from one source to others: agent
 * installation, policy, dedicated requests, network isolation, broadcasts and module information.
 * A test creates a component by its class id, subscribes or serves a strict mock, causes an event,
 * and checks who heard it, in which order and with which result. The agent tests change a real
 * registry key and hear of it on another thread, so they wait on a counter or on trace lines. The
 * tests about locks hold one callback at a gate and look whether a second call gets through
 * meanwhile.
 */
#include <future>
#include <thread>

#include "host/events/report_service.h"
#include "host/storage/refused_keys.h"
#include "host/storage/registry_storage.h"
#include "host/system/protection_components.h"
#include "product/system/broadcast.h"
#include "product/system/courier_install.h"
#include "product/system/policy.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace product;
using namespace product::app_ctrl;
using testing::_;
using testing::ElementsAre;
using testing::Return;

// One mock stands at both ends: as a subscriber that hears events and as a served component that
// receives forwarded calls. It is used as a StrictMock, so a call without an expectation fails the
// test. Several tests rely on that to show that a subscriber was not told.
class MockPeer : public Implements<ICourierInstallEvents, IPolicyStateController, IPolicyController, IPolicyStateEvents,
                                   IDedicatedRequestResolver, INetworkIsolationStateEvents, IBroadcastNotification,
                                   IOrbisInfoEvents, IOrbisModuleInfoService> {
public:
    MOCK_OPERATION(OnInstallValueChanged, bool);
    MOCK_OPERATION(SetState, uint32_t);
    MOCK_OPERATION(GetState, uint32_t*);
    MOCK_OPERATION(EnablePolicy);
    MOCK_OPERATION(DisablePolicy);
    MOCK_OPERATION(RefreshState);
    MOCK_OPERATION(OnChangeState, uint32_t);
    MOCK_OPERATION(Resolve, void*);
    MOCK_OPERATION(NetworkIsolationStateChanged, bool);
    MOCK_OPERATION(Notify, uint32_t);
    MOCK_OPERATION(OnModuleInfo, const uint64_t&, const OrbisModuleInfo&);
    MOCK_OPERATION(OnModuleInfoError, const uint64_t&, result_t);
    MOCK_OPERATION(Reserved3);
    MOCK_OPERATION(RequestModuleInfo, uint64_t, IOrbisModuleInfoCallback*);
};
using Peer = testing::StrictMock<MockPeer>;

constexpr const char* kAgentKey = R"(HKLM\Software\VeltaroLab\Components\34\1103\1.0.0.0)";

// Each test gets a fresh peer and a counter at zero, because the test framework builds a new
// fixture for every test.
class Hubs : public test::HostTest {
protected:
    /// Subscribes a peer that must hear the agent's key come and then go, once each and in that order, then makes
    /// the key and waits until the peer has heard it.
    intrusive_ptr<ICourierInstallState> WatchTheAgentsKey() {
        testing::Sequence inOrder;
        // First true, then false, each once. A second true, or a false before the true, breaks the
        // sequence and fails the test, so the tests that use this helper need no check of their
        // own for superfluous notifications.
        for (const bool installed : {true, false}) {
            EXPECT_CALL(*peer_, OnInstallValueChanged(installed)).InSequence(inOrder).WillOnce([this] {
                heard_.Raise();
                return sOk;
            });
        }
        auto state = Create<ICourierInstallState>(clsid::kCourierInstallEventsDispatcher);
        EXPECT_OK(query_interface_cast<ICourierInstallEventsSubscription>(state.get())->Subscribe(peer_.get()));
        // Made after the subscription, so that the key's coming is a change the peer can hear.
        host::SetRegistryValue(kAgentKey, "Value", true);
        // The notification runs on another thread. Without this wait a caller could delete the key
        // before its coming had been noticed.
        EXPECT_TRUE(heard_.Reaches(1));
        return state;
    }

    const intrusive_ptr<Peer> peer_ = MakeObject<Peer>();
    // Raised for the coming and for the going alike: 1 means the key was seen, 2 means it was seen
    // to go as well.
    test::Counter heard_;
};

TEST_F(Hubs, SubscribersHearWhenTheAgentsKeyComesAndGoes) {
    const auto state = WatchTheAgentsKey();
    // A key made below the watched one is no installation. A notification for it would be a second
    // true, which the expectations refuse.
    host::SetRegistryValue((std::string(kAgentKey) + "\\Sub").c_str(), "Value", true);
    bool installed = false;
    EXPECT_OK(state->GetInstallValue(&installed));
    EXPECT_TRUE(installed);
    // The root is passed as a handle, so the 5 characters of "HKLM\" are skipped. The call takes
    // the subkey away together with the key.
    ASSERT_EQ(::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAgentKey + 5), ERROR_SUCCESS);
    EXPECT_TRUE(heard_.Reaches(2));
}

/// Holds its first notification until the test opens the gate.
class HeldListener : public Implements<ICourierInstallEvents> {
public:
    result_t OZRA_CALL OnInstallValueChanged(bool /*installed*/) override {
        // Raised before the gate, so a test that has seen the count reach 1 knows that the
        // callback is under way and the dispatcher is waiting for it. A later call finds a count
        // of 2 or more and passes straight through.
        heard.Raise();
        if (heard.Value() == 1) {
            gate.Pass();
        }
        return sOk;
    }

    test::Counter heard;
    test::Gate gate;
};

// A change is noted and told under the state lock: a reading of the value waits until the subscribers have heard.
TEST_F(Hubs, AReadingOfTheAgentsKeyWaitsForTheNotificationOfItsChange) {
    const auto listener = MakeObject<HeldListener>();
    const auto state = Create<ICourierInstallState>(clsid::kCourierInstallEventsDispatcher);
    ASSERT_OK(query_interface_cast<ICourierInstallEventsSubscription>(state.get())->Subscribe(listener.get()));
    host::SetRegistryValue(kAgentKey, "Value", true);
    ASSERT_TRUE(listener->heard.Reaches(1));
    bool installed = false;
    // The launch policy forces a thread of its own. A deferred call would not start until asked
    // for, and would report deferred instead of timeout below. The value is written through a
    // reference, so it may be read only once the future is ready.
    std::future<result_t> reading = std::async(std::launch::async, [&] { return state->GetInstallValue(&installed); });
    // Far longer than a reading takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Waiting for zero seconds only asks for the state: timeout means that the reading has not
    // returned.
    EXPECT_EQ(reading.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    // The check before this one does not leave the test when it fails, so the gate is opened
    // either way. Leaving with the gate shut would hang, since the destructor of a future from
    // std::async waits for its thread.
    listener->gate.Open();
    ASSERT_TRUE(test::Ready(reading));
    EXPECT_OK(reading.get());
    EXPECT_TRUE(installed);
}

TEST_F(Hubs, AnAgentsKeyThatMayNotBeOpenedIsNotTakenForAMissingAgent) {
    const auto keys = MakeObject<host::RefusedKeys>();
    // Served before the dispatcher is made, because the dispatcher already opens the key while it
    // is being created, as the last check of this test shows.
    locator().Serve(keys);
    const auto state = Create<ICourierInstallState>(clsid::kCourierInstallEventsDispatcher);
    // Starts as the opposite of the expected answer, so false proves that the call wrote it.
    bool installed = true;
    EXPECT_OK(state->GetInstallValue(&installed));
    EXPECT_FALSE(installed);

    keys->Refuse(kAgentKey);
    installed = true;
    // Nothing in the registry has changed since the reading above, yet the answer has: the value
    // is read from the key on each request, and a refusal comes back as an error and not as "not
    // installed".
    EXPECT_RESULT(state->GetInstallValue(&installed), eAccessDenied);
    EXPECT_TRUE(Traced(TraceLevel::kError, "bl.CourierInstallEventsDispatcher"));
    // A new dispatcher needs a first state to compare changes with. When the key is refused,
    // creation throws the same code instead of assuming that the agent is missing.
    EXPECT_RESULT(test::ThrownResult([&] { Create<ICourierInstallState>(clsid::kCourierInstallEventsDispatcher); }),
                  eAccessDenied);
}

// A change whose key cannot be read tells no one and keeps the known state, so the key's return is no change.
TEST_F(Hubs, AChangeOfAnAgentsKeyThatMayNotBeOpenedKeepsTheKnownState) {
    const auto keys = MakeObject<host::RefusedKeys>();
    locator().Serve(keys);
    const auto state = WatchTheAgentsKey();

    // The monitor ends each callback with a line of its own; waiting for it keeps one change from the next.
    const auto endedAfter = [&](std::string_view text) {
        return test::PollUntil([&] {
            const auto lines = tracer().Lines();
            const auto holds = [](std::string_view part) {
                return [part](const host::Tracer::Line& line) { return line.text.find(part) != std::string::npos; };
            };
            return std::any_of(std::ranges::find_if(lines, holds(text)), lines.end(),
                               holds("has been successfully processed"));
        });
    };
    // Must precede the deletion. Otherwise the callback could still read the key, find it missing
    // and tell the peer false too early.
    keys->Refuse(kAgentKey);
    ASSERT_EQ(::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAgentKey + 5), ERROR_SUCCESS);
    ASSERT_TRUE(endedAfter("Exception was occurred in a callback"));
    // Drops the lines of the failed callback, so the next wait can be met only by a callback that
    // runs from here on.
    tracer().Clear();
    keys->AllowAll();
    // The dispatcher still holds "installed" from before the refusal, and the key is there again,
    // so old and new state agree and no second true is sent.
    host::SetRegistryValue(kAgentKey, "Value", true);
    ASSERT_TRUE(endedAfter("Try to execute a callback"));
    // Now the key can be read, so its absence is a real change: the peer hears false and the count
    // goes from 1 to 2.
    ASSERT_EQ(::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAgentKey + 5), ERROR_SUCCESS);
    EXPECT_TRUE(heard_.Reaches(2));
}

TEST_F(Hubs, ThePolicyProxyFindsALateControllerAndSpreadsChanges) {
    const auto controller = Create<IPolicyController>(clsid::kPolicyControllerProxy);
    const auto state = query_interface_cast<IPolicyStateController>(controller.get());
    // No controller is served yet. The proxy can be created all the same, and since it finds the
    // one served later, it looks for its target when called and not when made.
    EXPECT_RESULT(controller->EnablePolicy(), eNotFound);
    EXPECT_TRUE(Traced(TraceLevel::kError, "bl\tproduct::PolicyControllerProxy::EnablePolicy: "));

    const auto peer = MakeObject<Peer>();
    locator().Serve(peer, 0x4a027583);
    uint32_t word = 0;
    // Five different results, so a result that was swapped, replaced or dropped on its way through
    // the proxy would show in the array below. The elements of a braced list are evaluated from
    // left to right. GetState must hand on the caller's own pointer.
    EXPECT_CALL(*peer, SetState(7)).WillOnce(Return(1));
    EXPECT_CALL(*peer, GetState(&word)).WillOnce(Return(2));
    EXPECT_CALL(*peer, EnablePolicy()).WillOnce(Return(3));
    EXPECT_CALL(*peer, DisablePolicy()).WillOnce(Return(4));
    EXPECT_CALL(*peer, RefreshState()).WillOnce(Return(eLocked));
    EXPECT_THAT((std::array{state->SetState(7), state->GetState(&word), controller->EnablePolicy(),
                            controller->DisablePolicy(), controller->RefreshState()}),
                ElementsAre(1, 2, 3, 4, eLocked));

    const auto subscription = query_interface_cast<IPolicyStateSubscription>(controller.get());
    ASSERT_OK(subscription->Subscribe(peer.get()));
    const auto later = MakeObject<Peer>();
    ASSERT_OK(subscription->Subscribe(later.get()));
    // Subscribed second, so it would be told after the peer that throws. The exception ends the
    // round, and this one hears nothing.
    EXPECT_CALL(*later, OnChangeState(testing::_)).Times(0);
    // The subscriber removes itself from inside its own notification, which must neither hang nor
    // upset the round. The exception thrown afterwards does not leave OnChangeState but comes back
    // as its matching code, eOutOfRange.
    EXPECT_CALL(*peer, OnChangeState(5)).WillOnce([&]() -> result_t {
        EXPECT_OK(subscription->Unsubscribe(peer.get()));
        throw std::out_of_range("from the host");
    });
    EXPECT_RESULT(query_interface_cast<IPolicyStateEvents>(controller.get())->OnChangeState(5), eOutOfRange);
    // The removal made inside the callback held although the callback then threw, so there is
    // nothing left to remove.
    EXPECT_RESULT(subscription->Unsubscribe(peer.get()), eNotFound);
}

TEST_F(Hubs, OneKindOfRequestHasItsOwnResolverAndNoFallback) {
    const auto resolver = Create<IRequestResolver>(clsid::kRequestResolver);
    const TaskDescriptor task = {u"name", u"type", 3};
    // The fixture's address serves merely as a pointer that is not null and can be recognised when
    // it arrives at Resolve. With no dedicated resolver the request fails; it is not passed to the
    // alerts sink.
    EXPECT_RESULT(resolver->ResolveRequest(task, {this, 0x1e3b3c0d}), eNotFound);
    EXPECT_CALL(Add<Peer>(), Resolve(this)).WillOnce(Return(sFalse));
    EXPECT_RESULT(resolver->ResolveRequest(task, {this, 0x1e3b3c0d}), sFalse);
    // A null request never reaches the peer: its single expected call is used up, and a further
    // one would fail the test.
    EXPECT_RESULT(resolver->ResolveRequest(task, {nullptr, 0x1e3b3c0d}), eExceptionWithoutResult);
    EXPECT_OK(resolver->ResolveRequest(task, {this, 0x1f}));
    // Only the other kind of request has arrived here, which shows that none of the three before
    // it fell back to the sink.
    EXPECT_THAT(Get<host::AlertsSink>().Take(), ElementsAre(0x1f));
    EXPECT_TRUE(Traced(TraceLevel::kFlow,
                       "taskDescriptor: {name = name, type = type, sessionId = 3}, request serId = 0x0000001f"));
}

TEST_F(Hubs, AnIsolationIsAnnouncedAndReportedByItsInitiator) {
    auto isolation = Create<INetworkIsolationStateSubscription>(clsid::kNetworkIsolationEvents);
    const auto peer = MakeObject<Peer>();
    ASSERT_OK(isolation->Subscribe(peer.get()));
    // Hears only what the first subscriber did not fail on.
    const auto later = MakeObject<Peer>();
    ASSERT_OK(isolation->Subscribe(later.get()));
    EXPECT_CALL(*later, NetworkIsolationStateChanged(true)).Times(0);
    EXPECT_CALL(*later, NetworkIsolationStateChanged(false)).Times(2).WillRepeatedly(Return(sOk));
    // Picks up the listener that the created object registered with the response component. The
    // pointer keeps it alive, so it can still be called after the object itself has been released.
    intrusive_ptr<INetworkIsolationEvents> forwarder;
    Get<host::ResponseComponent>().ForEachSubscriber(
        [&](INetworkIsolationEvents& subscriber) { forwarder = &subscriber; });
    auto& reports = Get<host::ReportWriter>();

    // Throws an int, which is no std::exception. Even so the forwarder returns success and the
    // report is still written.
    EXPECT_CALL(*peer, NetworkIsolationStateChanged(true)).Times(5).WillRepeatedly(testing::Throw(1));
    // Each row pairs an initiator with the task type its report must carry, and 0 stands for no
    // report. Initiator 1 gives one report with type 59, while 0 and the unknown 7 give none. The
    // five rows make the five notifications expected above.
    for (const auto& [initiator, code] : {std::pair{0, 0U}, {7, 0U}, {1, 59U}, {2, 61U}, {-1, 55U}}) {
        EXPECT_OK(forwarder->OnNetworkIsolationStarted({42, IsolationInitiator{initiator}}));
        const auto written = reports.Take();
        ASSERT_EQ(written.size(), code != 0 ? 1U : 0U);
        for (const host::WrittenReport& entry : written) {
            const auto& report = entry.As<NetworkIsolationReport>();
            EXPECT_EQ(
                std::tuple(static_cast<uint32_t>(report.eventId), report.level, report.taskTypeId, report.clientId),
                std::tuple(2700U, ReportLevel::kWarning, TaskTypeId{code}, 42U));
            // Initiators 1 and 2 want a balloon together with the notifier's own flags. For -1 the
            // report is written, but the left side must come out false.
            EXPECT_EQ(
                entry.options && entry.options->balloon && entry.options->flags == host::EventNotifier::kOptions.flags,
                initiator > 0);
        }
    }

    EXPECT_CALL(*peer, NetworkIsolationStateChanged(false)).Times(2).WillRepeatedly(Return(sOk));
    EXPECT_OK(forwarder->OnNetworkIsolationStopped({42, IsolationInitiator::kTundra}));
    EXPECT_EQ(reports.Take().at(0).Header().eventId, 2701);
    // The second stop is announced while the report writer refuses. The result stays good and the
    // subscribers are told as before, so a lost report does not hold back the event.
    reports.AnswerWith(eOutOfSpace);
    EXPECT_OK(forwarder->OnNetworkIsolationStopped({42, IsolationInitiator::kTundra}));
    isolation.reset();
    // Only the forwarder is left. It notices that its target is gone and answers sFalse, without
    // telling anyone or writing through a dead object.
    EXPECT_RESULT(forwarder->OnNetworkIsolationStopped({}), sFalse);
}

TEST_F(Hubs, AnIsolationSourceThatRefusesItsListenerLeavesNoEvents) {
    // With a source that turns the listener down, creation must fail with the source's code. An
    // object made regardless would accept subscribers who could never hear anything.
    Add<host::RefusingListeners<host::ResponseComponent, INetworkIsolationEvents>>();
    EXPECT_RESULT(
        test::ThrownResult([&] { Create<INetworkIsolationStateSubscription>(clsid::kNetworkIsolationEvents); }),
        eAccessDenied);
}

TEST_F(Hubs, ABroadcastWalksASnapshot) {
    const auto subscription = Create<IBroadcastSubscription>(clsid::kEventBroadcaster);
    const auto broadcast = query_interface_cast<IBroadcastNotification>(subscription.get());
    const intrusive_ptr<Peer> peers[] = {MakeObject<Peer>(), MakeObject<Peer>(), MakeObject<Peer>()};
    ASSERT_OK(subscription->Subscribe(peers[0].get()));
    ASSERT_OK(subscription->Subscribe(peers[1].get()));

    const testing::InSequence inOrder;
    // During the first round peer 0 removes peer 1 and adds peer 2. The round still goes to 0 and
    // 1 and leaves out 2, so the list is copied before the walk. The failure code returned here
    // neither stops the round nor reaches the caller.
    EXPECT_CALL(*peers[0], Notify(1)).WillOnce([&] {
        EXPECT_OK(subscription->Unsubscribe(peers[1].get()));
        EXPECT_OK(subscription->Subscribe(peers[2].get()));
        return eUnexpected;
    });
    EXPECT_CALL(*peers[1], Notify(1)).WillOnce(Return(sOk));
    // By now the list is 0 and 2. The exception passes through Notify to the caller, unlike in the
    // policy proxy, and peer 2 is not told of event 2.
    EXPECT_CALL(*peers[0], Notify(2)).WillOnce(testing::Throw(std::runtime_error("from the host")));
    EXPECT_CALL(*peers[2], Notify(3)).WillOnce(Return(sOk));
    EXPECT_OK(broadcast->Notify(1));
    EXPECT_THROW(broadcast->Notify(2), std::runtime_error);
    EXPECT_OK(subscription->Unsubscribe(peers[0].get()));
    EXPECT_RESULT(subscription->Unsubscribe(peers[0].get()), eNotFound);
    // The broadcaster still works after the exception, and with peer 0 removed only peer 2 hears.
    EXPECT_OK(broadcast->Notify(3));
}

// A subscriber subscribed twice hears each event twice, and each Unsubscribe takes away its first entry only.
TEST_F(Hubs, ASubscriberSubscribedTwiceIsHeardTwiceAndLeftOnceAtATime) {
    const auto subscription = Create<IBroadcastSubscription>(clsid::kEventBroadcaster);
    const auto broadcast = query_interface_cast<IBroadcastNotification>(subscription.get());
    const auto twice = MakeObject<Peer>();
    const auto once = MakeObject<Peer>();
    // The list is twice, once, twice. After one Unsubscribe it is once, twice, and after another
    // just once. The order in round 2 is what shows that the first entry went: losing the last
    // would leave twice before once.
    for (Peer* peer : {twice.get(), once.get(), twice.get()}) {
        ASSERT_OK(subscription->Subscribe(peer));
    }

    const testing::InSequence inOrder;
    EXPECT_CALL(*twice, Notify(1)).WillOnce(Return(sOk));
    EXPECT_CALL(*once, Notify(1)).WillOnce(Return(sOk));
    EXPECT_CALL(*twice, Notify(1)).WillOnce(Return(sOk));
    EXPECT_CALL(*once, Notify(2)).WillOnce(Return(sOk));
    EXPECT_CALL(*twice, Notify(2)).WillOnce(Return(sOk));
    EXPECT_CALL(*once, Notify(3)).WillOnce(Return(sOk));
    EXPECT_OK(broadcast->Notify(1));
    EXPECT_OK(subscription->Unsubscribe(twice.get()));
    EXPECT_OK(broadcast->Notify(2));
    EXPECT_OK(subscription->Unsubscribe(twice.get()));
    EXPECT_RESULT(subscription->Unsubscribe(twice.get()), eNotFound);
    EXPECT_OK(broadcast->Notify(3));
}

// Notifications go one at a time: a second waits until every subscriber has heard the first.
TEST_F(Hubs, ABroadcastWaitsUntilTheOneBeforeItHasBeenHeard) {
    const auto subscription = Create<IBroadcastSubscription>(clsid::kEventBroadcaster);
    const auto broadcast = query_interface_cast<IBroadcastNotification>(subscription.get());
    const auto peer = MakeObject<Peer>();
    ASSERT_OK(subscription->Subscribe(peer.get()));
    test::Counter heard;
    test::Gate gate;
    EXPECT_CALL(*peer, Notify(1)).WillOnce([&] {
        heard.Raise();
        gate.Pass();
        return sOk;
    });
    EXPECT_CALL(*peer, Notify(2)).WillOnce([&] {
        heard.Raise();
        return sOk;
    });
    std::future<result_t> first = std::async(std::launch::async, [&] { return broadcast->Notify(1); });
    // Makes sure that the first notification is inside its callback. Without this wait the second
    // thread might be served first.
    ASSERT_TRUE(heard.Reaches(1));
    std::future<result_t> second = std::async(std::launch::async, [&] { return broadcast->Notify(2); });
    // Far longer than a notification takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Still 1, so the second call has not reached the subscriber while the first is held there.
    EXPECT_EQ(heard.Value(), 1);

    gate.Open();
    ASSERT_TRUE(test::Ready(first));
    EXPECT_OK(first.get());
    ASSERT_TRUE(test::Ready(second));
    EXPECT_OK(second.get());
    EXPECT_OK(subscription->Unsubscribe(peer.get()));
}

TEST_F(Hubs, CloudAnswersArriveAfterTheirProviderIsGone) {
    auto provider = Create<IOrbisInfoProviderAsync>(clsid::kOrbisInfoProviderAsync);
    // Without a service the request fails as a whole, even with an empty list of ids.
    EXPECT_RESULT(provider->RequestOrbisInfo({}), eNotFound);
    auto& peer = Add<Peer>();
    std::map<uint64_t, intrusive_ptr<IOrbisModuleInfoCallback>> inFlight;
    // Keeps every callback under its id, to be answered later by the test, and refuses just the
    // largest id. The stored references are what keeps the callbacks alive once the provider is
    // released.
    EXPECT_CALL(peer, RequestModuleInfo).WillRepeatedly([&](uint64_t id, IOrbisModuleInfoCallback* callback) {
        return id == UINT64_MAX ? eNotReady : (inFlight[id] = callback, sOk);
    });
    // One refused id fails neither the call nor the ids behind it: 3 and 10 are still requested,
    // and their callbacks are used below. The refused one is traced as -1 because the id is
    // printed as a signed number.
    EXPECT_OK(provider->RequestOrbisInfo({1, UINT64_MAX, 3, 10}));
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "Cannot get module orbis info, id=-1, error=0x80000063"));
    // Subscribed after the requests went out, and still told of their answers: a callback finds
    // the subscribers when the answer comes.
    ASSERT_OK(query_interface_cast<IOrbisInfoEventsSubscription>(provider.get())->Subscribe(&peer));
    provider.reset();

    // Answer 1 is sent with status 7 and kind 9. Neither is known, so they arrive as 255 and 0,
    // while the wide value 6 and the item's extra 8 pass unchanged.
    EXPECT_CALL(peer, OnModuleInfo(1, _)).WillOnce([](uint64_t, const OrbisModuleInfo& info) {
        EXPECT_EQ(std::tuple(info.status, info.details.kind, info.details.wideValue, info.details.items[0].extra),
                  std::tuple(255U, 0U, 6ULL, 8));
        return sOk;
    });
    EXPECT_CALL(peer, OnModuleInfoError(3, eTimeout)).WillOnce(Return(sOk));
    EXPECT_OK(inFlight.at(1)->OnModuleInfo({7, {5, 6, {}, {{7, 8}}, 0, 9}}));
    // OnError carries only a code, so the id 3 that the subscriber sees is one the callback has
    // kept from its request.
    EXPECT_OK(inFlight.at(3)->OnError(eTimeout));

    // The statuses and kinds that the service may give are kept; any other one is replaced.
    const std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> answers[] = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 255, 0}, {0xffffffff, 0xffffffff, 255, 0},
    };
    // 3 is the last value kept and 4 the first replaced, for both numbers. An unknown kind becomes
    // 0, so a subscriber cannot tell it from a real 0. The same callback serves all six answers,
    // so one answer does not use it up.
    for (const auto& [status, kind, statusSeen, kindSeen] : answers) {
        EXPECT_CALL(peer, OnModuleInfo(10, _)).WillOnce([=](uint64_t, const OrbisModuleInfo& info) {
            EXPECT_EQ(std::pair(info.status, info.details.kind), std::pair(statusSeen, kindSeen)) << status;
            return sOk;
        });
        EXPECT_OK(inFlight.at(10)->OnModuleInfo({status, {5, 6, {}, {}, 0, kind}}));
    }
}

}  // namespace
