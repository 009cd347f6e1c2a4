#include "product/tasks/task_control.h"

#include <future>

#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"
#include "tests/support/task_test.h"

namespace {

using namespace ozra;
using namespace product;
using namespace std::chrono_literals;
using testing::ElementsAre;

class StopTask : public test::TaskTest {
protected:
    intrusive_ptr<IStopTaskFacade> facade_ = Create<IStopTaskFacade>(clsid::kStopTaskFacade);
};

TEST_F(StopTask, WithoutPasswordProtectionOnlyScansAndUpdatesStop) {
    const std::tuple<const char*, uint32_t, result_t> cases[] = {
        {"Updater$2", 42, sOk},
        {"Scan_Objects$1", 42, sOk},
        {"Scan_My_Computer", 42, sOk},
        {"Scan_My_Computer2", 42, eProhibited},
        {"updater", 42, eProhibited},
        {"AMSI", 39, eProhibited},
        {"WebControl", 40, eProhibited},
        {"ProtectionAndControls", 41, eProhibited},
        // The rest of the names that always stop, whole or as the start of a name.
        {"Scan_Startup", 42, sOk},
        {"Scan_Startup_", 42, eProhibited},
        {"IntegrityCheck", 42, sOk},
        {"IntegrityCheck$1", 42, eProhibited},
        {"Scan_Qscan", 42, sOk},
        {"Scan_Qscan2", 42, eProhibited},
        {"Rollback", 42, sOk},
        {"Rollbacks", 42, eProhibited},
        {"Scan_Memory", 42, sOk},
        {"Scan_Memory$1", 42, eProhibited},
        {"Scan_Removable_Drive$3", 42, sOk},
        {"Scan_Removable_Driv", 42, eProhibited},
        {"Scan_Object", 42, eProhibited},
        {"Update", 42, eProhibited},
        // A name that holds one of the beginnings elsewhere than at its start.
        {"Task_Updater", 42, eProhibited},
        {"My_Scan_Objects$1", 42, eProhibited},
        {"_Scan_Removable_Drive", 42, eProhibited},
    };
    authorization_.Answer(sFalse);
    for (const auto& [name, operation, expected] : cases) {
        SCOPED_TRACE(name);
        tasks_.AddProfile(name);
        EXPECT_RESULT(facade_->StopTask(token_, name), expected);
        EXPECT_THAT(authorization_.TakeRequests(), ElementsAre(testing::FieldsAre(token_, operation)));
        EXPECT_EQ(tasks_.TakeCalls().back(), expected == sOk ? "SetProfileState " + std::string(name) + " 4"
                                                             : "GetProfileInfo " + std::string(name));
    }
    authorization_.Answer(eAccessDenied);
    EXPECT_RESULT(facade_->StopTask(token_, "Updater"), eAccessDenied);
}

TEST_F(StopTask, TheNameThatIsAuthorizedIsTheOneThatIsStopped) {
    EXPECT_RESULT(facade_->StopTask(token_, "Unknown"), eNotFound);
    EXPECT_OK(facade_->StopTask(token_, string_t("File_Monitoring\0x", 17)));
    EXPECT_THAT(authorization_.TakeRequests(), ElementsAre(testing::FieldsAre(token_, 39)));
    EXPECT_EQ(tasks_.TakeCalls().back(), "EnableProfile File_Monitoring 0");
}

// Without the task manager or the authorization service nothing is stopped, and the request fails.
TEST_F(StopTask, NothingStopsWithoutTheTaskManagerOrTheAuthorization) {
    authorization_.Answer(sOk);
    for (const iid_t withheld : {ITesselObjectProvider::kIid, IAuthorizationService::kIid}) {
        SCOPED_TRACE(withheld);
        locator().Withhold(withheld);
        EXPECT_RESULT(facade_->StopTask(token_, "File_Monitoring"), eNotFound);
        EXPECT_THAT(tasks_.TakeCalls(), testing::Each(testing::StartsWith("GetProfileInfo")));
        locator().Restore(withheld);
    }
    EXPECT_TRUE(Traced(TraceLevel::kError, "bl\tproduct::StopTaskFacadeImpl::StopTask "));
}

TEST_F(StopTask, MdrIsDisabledInItsSettings) {
    MdrTaskSettings settings;
    settings.enabled = 1;
    settings.blob = {1, 2};
    tessel_.SetTaskSettings("MDR", settings);
    cProfile& profile = tasks_.profile("MDR").record;
    profile.stopMode = 1;

    FailCalls("SetProfileInfo", eTesselNotFound);
    EXPECT_RESULT(facade_->StopTask(token_, "MDR"), eNotFound);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed set enabled settings 'MDR', error : -2147483451"));

    tasks_.ObserveCalls({});
    EXPECT_OK(facade_->StopTask(token_, "MDR"));
    const auto* stored = record_cast<MdrTaskSettings>(profile.data.taskSettings.get());
    EXPECT_EQ(stored->enabled, 0);
    EXPECT_EQ(stored->blob, settings.blob);
}

class ScopedStopper : public test::TaskTest {
protected:
    static constexpr const char* kScan = "Scan_My_Computer";

    intrusive_ptr<IScopedTaskStopper> NewStopper(const char16_t* name, StopMode mode) {
        intrusive_ptr<IScopedTaskStopper> stopper;
        EXPECT_OK(Create<IScopedTaskStopperFactory>(clsid::kScopedTaskStopperFactory)
                      ->CreateScopedTaskStopper(name, mode, stopper.Ref()));
        return stopper;
    }

    /// Returns once another thread, which releases a stopper, has looked at the task, which stays active.
    std::future<void> StartWaiting() {
        tasks_.DelayStops();
        const auto looked = std::make_shared<std::promise<void>>();
        tasks_.ObserveCalls([looked](const std::string& call) {
            if (call.starts_with("GetProfileInfo")) {
                looked->set_value();
            }
            return sOk;
        });
        auto released = std::async(std::launch::async, [this] { NewStopper(u"Scan_My_Computer", StopMode::kWait); });
        EXPECT_TRUE(test::Ready(looked->get_future()));
        tasks_.ObserveCalls({});
        tasks_.TakeCalls();
        return released;
    }
};

TEST_F(ScopedStopper, ActsOnlyWhenItIsReleased) {
    auto stopper = NewStopper(u"Scan_My_Computer", StopMode::kRequest);
    EXPECT_THAT(tasks_.TakeCalls(), testing::IsEmpty());
    stopper.reset();
    EXPECT_THAT(tasks_.TakeCalls(), ElementsAre("SetProfileState Scan_My_Computer 4"));

    tasks_.DelayStops();
    NewStopper(u"Updater", StopMode::kWait);
    NewStopper(u"Unknown", StopMode::kWait);
    EXPECT_TRUE(Traced(TraceLevel::kError, "bl\tproduct::ScopedTaskStopperImpl::~ScopedTaskStopperImpl0x8000004c"));
}

// A release ends the registration too, so only the changes that were asked for show whether it was removed.
TEST_F(ScopedStopper, RegistersForTaskStatesAndRemovesThatWhenItIsDoneOrHasFailed) {
    TesselObject* const taskManager = &tasks_;
    for (const char16_t* name : {u"Scan_My_Computer", u"Unknown"}) {
        tessel_.objects().TakeRouteChanges();
        NewStopper(name, StopMode::kWait);
        const auto changes = tessel_.objects().TakeRouteChanges();
        ASSERT_EQ(changes.size(), 2U);
        EXPECT_TRUE(changes[0].added);
        EXPECT_EQ(changes[0].route.sender, taskManager);
        EXPECT_EQ(changes[0].route.messageClass, 0xc5f5a72e);
        EXPECT_EQ(changes[0].idOrFlags, 4096U);
        EXPECT_FALSE(changes[1].added);
        EXPECT_EQ(changes[1].route, changes[0].route);
    }
    EXPECT_TRUE(Traced(TraceLevel::kError, "bl\tproduct::ScopedTaskStopperImpl::~ScopedTaskStopperImpl0x8000004c"));
}

TEST_F(ScopedStopper, SleepsUntilItsTaskHasEnded) {
    const std::future<void> released = StartWaiting();
    EXPECT_OK(tasks_.SetActive(kScan, true));
    EXPECT_EQ(released.wait_for(200ms), std::future_status::timeout);
    EXPECT_THAT(tasks_.TakeCalls(), testing::IsEmpty());

    TaskSettingsBase stranger;
    EXPECT_OK(tasks_.SetActive("Edr", false));
    EXPECT_OK(tasks_.SendRecord(0xc5f5a72e, 4096, stranger));
    EXPECT_OK(tasks_.SendMessage(0xc5f5a72e, 4096, 0, &stranger, 4));
    EXPECT_EQ(released.wait_for(50ms), std::future_status::timeout);

    EXPECT_OK(tasks_.SetActive(kScan, false));
    EXPECT_TRUE(test::Ready(released));
}

TEST_F(ScopedStopper, AFailureInTheCallbackWakesTheWaiter) {
    const std::future<void> released = StartWaiting();
    FailCalls("GetProfileInfo", eUnexpected);
    tasks_.SendMessage(0xc5f5a72e, 4096, 0, nullptr, 0);
    EXPECT_TRUE(test::Ready(released));
    EXPECT_TRUE(Traced(TraceLevel::kError, "can't tell whether the tasks have stopped: 0x80000040"));
}

TEST_F(ScopedStopper, MessagesMayRaceWithItsEnd) {
    std::atomic<bool> finished = false;
    const auto noise = std::async(std::launch::async, [&] {
        while (!finished) {
            tasks_.SetActive("Edr", false);
            tessel_.objects().TakeMessages();
        }
    });
    for (int i = 0; i < 100; ++i) {
        NewStopper(u"Scan_My_Computer", StopMode::kWait);
    }
    finished = true;
    EXPECT_FALSE(tracer().Contains(TraceLevel::kError, ""));
    EXPECT_EQ(tessel_.objects().RouteCount(), 0U);
}

/// A receiver of the task manager's state messages that comes before any other. It holds the first message that
/// arrives after it is armed until `release` holds.
struct FirstReceiver {
    static result_t OZRA_CALL OnMessage(TesselObject* object, uint32_t /*messageClass*/, uint32_t /*messageId*/,
                                        int32_t /*sendPoint*/, uint32_t /*context*/, uint32_t /*receivePoint*/,
                                        void* /*parameter*/, uint32_t /*size*/) {
        auto* const self = static_cast<FirstReceiver*>(object->GetPointerProperty(tessel::property::kContext));
        if (self->armed.exchange(false)) {
            self->entered.Raise();
            EXPECT_TRUE(test::PollUntil(self->release));
        }
        return sOk;
    }

    std::atomic<bool> armed = false;
    test::Counter entered;
    std::function<bool()> release;
};

// A message that was on its way when the stop ended is answered with "method not found" once the receiver has let go
// of its owner, while a callback still running keeps the receiver from being freed.
TEST_F(ScopedStopper, AMessageForAReceiverBeingTornDownIsRefused) {
    using namespace tessel::property;
    host::TesselObjectSpace& space = tessel_.objects();
    FirstReceiver first;
    TesselObject* const own = space.CreateReceiver(0);
    ASSERT_TRUE(own);
    const ScopeExitCall releaseOwn([own] { own->ReleaseObject(); });
    ASSERT_OK(own->SetPointerProperty(kMessageCallback, reinterpret_cast<void*>(&FirstReceiver::OnMessage)));
    ASSERT_OK(own->SetPointerProperty(kContext, &first));
    ASSERT_OK(
        own->RegisterForMessages(tessel::kTaskStateMessageClass, tessel::kTaskStateMessageId, &tasks_, 0, 0, 0, 0));
    const auto sendState = [this] {
        return tasks_.SendMessage(tessel::kTaskStateMessageClass, tessel::kTaskStateMessageId, 0, nullptr, 0);
    };

    const std::future<void> released = StartWaiting();
    TesselObject* stoppers = nullptr;
    for (TesselObject* object : space.LiveObjects()) {
        if (object != own && object->GetPointerProperty(kMessageCallback)) {
            stoppers = object;
        }
    }
    ASSERT_TRUE(stoppers);
    first.release = [stoppers] { return !stoppers->GetPointerProperty(kContext); };
    first.armed = true;
    auto late = std::async(std::launch::async, sendState);
    ASSERT_TRUE(first.entered.Reaches(1));

    test::Gate held;
    test::Counter holding;
    tasks_.ObserveCalls([&](const std::string& call) {
        if (call.starts_with("GetProfileInfo") && holding.Value() == 0) {
            holding.Raise();
            held.Pass();
        }
        return sOk;
    });
    auto running = std::async(std::launch::async, sendState);
    ASSERT_TRUE(holding.Reaches(1));
    EXPECT_OK(tasks_.SetActive(kScan, false));
    EXPECT_RESULT(late.get(), eMethodNotFound);
    held.Open();
    EXPECT_OK(running.get());
    EXPECT_TRUE(test::Ready(released));
    tasks_.ObserveCalls({});
}

using ProfileVisibility = test::TaskTest;

TEST_F(ProfileVisibility, OnlyAnAnswerIsCached) {
    const auto provider = Create<IProfileInfoProvider>(clsid::kProfileInfoProvider);
    const auto isVisible = [&](const char* name) {
        bool visible = false;
        EXPECT_OK(provider->GetProfileVisibilityProperty(name, &visible));
        return visible;
    };
    bool unused = false;
    EXPECT_RESULT(provider->GetProfileVisibilityProperty("Late", &unused), eNotFound);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to get profile of 'Late'"));

    tasks_.AddProfile("Late").properties["invisible"] = "1";
    tasks_.profile("Edr").properties["invisible"] = "11";
    EXPECT_FALSE(isVisible("Late"));
    EXPECT_TRUE(isVisible("Edr"));
    EXPECT_TRUE(isVisible("Updater"));

    tasks_.RemoveProfile("Late");
    EXPECT_FALSE(isVisible("Late"));
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "Profile 'Late' is invisible (from cache = yes)"));

    // A property that cannot be read is no missing one: the call fails, and the next one asks again.
    host::Profile& guarded = tasks_.AddProfile("Guarded");
    guarded.properties["invisible"] = "1";
    guarded.unreadable["invisible"] = eAccessDenied;
    EXPECT_RESULT(provider->GetProfileVisibilityProperty("Guarded", &unused), eAccessDenied);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to get value of 'invisible'"));
    guarded.unreadable.clear();
    EXPECT_FALSE(isVisible("Guarded"));
}

}  // namespace
