#include <thread>

#include "ozra/system/sync.h"
#include "product/dispatcher_events.h"
#include "tests/support/counter.h"
#include "tests/support/host_test.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace product;

class Subscriber : public Implements<IDispatcherEvents> {
public:
    result_t OZRA_CALL OnFirstEvent(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override {
        sum += a + b + c + d + e;
        onCall();
        return eUnexpected;
    }
    result_t OZRA_CALL OnSecondEvent(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t e) override {
        sum += 100 * e;
        return sOk;
    }

    std::atomic<uint32_t> sum = 0;
    std::function<void()> onCall = [] {};
};

class EventsDispatcher : public test::HostTest {
protected:
    intrusive_ptr<Subscriber> Subscribe() {
        auto subscriber = MakeObject<Subscriber>();
        EXPECT_OK(subscription_->Subscribe(subscriber.get()));
        return subscriber;
    }
    result_t Raise() { return events_->OnFirstEvent(1, 0, 0, 0, 0); }

    const intrusive_ptr<IDispatcherEvents> events_ = Create<IDispatcherEvents>(clsid::kEventsDispatcher);
    const intrusive_ptr<IDispatcherEventsSubscription> subscription_ =
        query_interface_cast<IDispatcherEventsSubscription>(events_.get());
};

TEST_F(EventsDispatcher, CallsEachSubscriptionAndKnowsNoStrangers) {
    const auto twice = Subscribe();
    ASSERT_OK(subscription_->Subscribe(twice.get()));
    EXPECT_OK(events_->OnFirstEvent(1, 2, 3, 4, 5));
    EXPECT_RESULT(subscription_->Unsubscribe(nullptr), eNotFound);
    EXPECT_RESULT(subscription_->UnsubscribeAndWait(MakeObject<Subscriber>().get()), eNotFound);
    EXPECT_OK(subscription_->Unsubscribe(twice.get()));
    EXPECT_OK(events_->OnSecondEvent(0, 0, 0, 0, 1));
    EXPECT_EQ(twice->sum, 130U);
}

TEST_F(EventsDispatcher, AWalkSeesRemovalsButNotAdditionsAtItsEnd) {
    const auto first = Subscribe();
    const auto second = Subscribe();
    intrusive_ptr<Subscriber> late;
    first->onCall = [&] {
        late = Subscribe();
        EXPECT_RESULT(subscription_->Unsubscribe(first.get()), sFalse);
        EXPECT_OK(subscription_->Unsubscribe(second.get()));
    };
    Raise();
    Raise();
    EXPECT_EQ(first->sum, 1U);
    EXPECT_EQ(second->sum, 0U);
    EXPECT_EQ(late->sum, 1U);
}

// The records that the leaves freed serve the next round, which goes as the first.
TEST_F(EventsDispatcher, WhoLeavesTwiceDuringOneCallIsWaitedForAndNotCalledAgain) {
    const auto subscriber = MakeObject<Subscriber>();
    for (uint32_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_OK(subscription_->Subscribe(subscriber.get()));
        test::Counter entered;
        std::atomic<bool> returned = false;
        subscriber->onCall = [&] {
            entered.Raise();
            ::Sleep(200);
            returned = true;
        };
        std::thread raiser([&] { Raise(); });
        EXPECT_TRUE(entered.Reaches(1));
        EXPECT_OK(subscription_->Subscribe(subscriber.get()));
        EXPECT_TRUE(Succeeded(subscription_->Unsubscribe(subscriber.get())));
        EXPECT_OK(subscription_->UnsubscribeAndWait(subscriber.get()));
        EXPECT_TRUE(returned);
        raiser.join();
        subscriber->onCall = [] {};
        Raise();
        EXPECT_EQ(subscriber->sum, round);
    }
}

TEST_F(EventsDispatcher, ASubscribersExceptionUnwindsThroughTheModule) {
    const auto throwing = Subscribe();
    const auto next = Subscribe();
    throwing->onCall = [] { throw std::runtime_error("from the host"); };
    EXPECT_THROW(Raise(), std::runtime_error);
    EXPECT_EQ(next->sum, 0U);
    EXPECT_OK(subscription_->Unsubscribe(throwing.get()));
}

// Subscriptions made on several threads at once are each kept once.
TEST_F(EventsDispatcher, SubscriptionsMadeOnSeveralThreadsAtOnceAreEachKept) {
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    std::vector<intrusive_ptr<Subscriber>> made[kThreads];
    std::atomic<int> started = 0;
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&, thread] {
                for (++started; started < kThreads;) {
                    std::this_thread::yield();
                }
                for (int i = 0; i < kEach; ++i) {
                    made[thread].push_back(Subscribe());
                }
            });
        }
    }
    Raise();
    for (const auto& subscribers : made) {
        for (const auto& subscriber : subscribers) {
            EXPECT_EQ(subscriber->sum, 1U);
            EXPECT_OK(subscription_->Unsubscribe(subscriber.get()));
        }
    }
}

TEST_F(EventsDispatcher, ThreadsLoseNoCallAndCallNobodyWhoHasLeft) {
    const auto steady = Subscribe();
    std::atomic<bool> done = false;
    std::atomic<uint32_t> raised = 0;
    std::atomic<uint32_t> lateCalls = 0;
    const auto raise = [&] {
        for (; !done; ++raised) {
            Raise();
        }
    };
    const auto comeAndGo = [&] {
        for (int round = 0; round < 100; ++round) {
            const auto left = std::make_shared<std::atomic<bool>>(false);
            const auto subscriber = MakeObject<Subscriber>();
            subscriber->onCall = [left, &lateCalls] {
                ::Sleep(1);
                lateCalls += *left;
            };
            EXPECT_OK(subscription_->Subscribe(subscriber.get()));
            EXPECT_TRUE(test::PollUntil([&] { return subscriber->sum != 0; }));
            EXPECT_OK(subscription_->UnsubscribeAndWait(subscriber.get()));
            *left = true;
        }
    };
    std::thread threads[] = {std::thread(raise), std::thread(raise), std::thread(comeAndGo)};
    comeAndGo();
    threads[2].join();
    done = true;
    threads[0].join();
    threads[1].join();
    EXPECT_EQ(steady->sum, raised);
    EXPECT_EQ(lateCalls, 0U);
}

}  // namespace
