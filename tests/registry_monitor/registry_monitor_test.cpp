#include <list>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "host/storage/registry_storage.h"
#include "registry_monitor/registry_monitor_factory.h"
#include "registry_monitor/registry_monitor_impl.h"
#include "tests/support/counter.h"
#include "tests/support/host_test.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace registry_monitor;
using enum KeyOperationMode;
using enum TraceLevel;

void Touch(const char* path) {
    static uint32_t stamp = 0;
    host::SetRegistryValue(path, "Stamp", ++stamp);
}

void MakeKey(const char* subKey) {
    ScopedRegKey key;
    ASSERT_EQ(::RegCreateKeyA(HKEY_LOCAL_MACHINE, subKey, key.Ref()), ERROR_SUCCESS);
}

struct Watch {
    void OnChange() {
        calls.Raise();
        if (action) {
            action();
        }
    }

    std::function<void()> action;
    test::Counter calls;
    uint32_t id = 0;
};

/// The system's registry calls, keeping each key that the monitor opened until the monitor closes it, so that a test
/// sees every key closed once and none left open.
class KeyCountingWrapper : public WinRegistryWrapper {
public:
    using WinRegistryWrapper::WinRegistryWrapper;

    result_t OZRA_CALL OpenKey(HKEY root, const string_t& subKey, HKEY* key) override {
        return Opened(WinRegistryWrapper::OpenKey(root, subKey, key), key);
    }

    result_t OZRA_CALL CreateKey(HKEY root, const string_t& subKey, HKEY* key) override {
        return Opened(WinRegistryWrapper::CreateKey(root, subKey, key), key);
    }

    result_t OZRA_CALL CloseKey(HKEY key) override {
        {
            const std::lock_guard lock(mutex_);
            if (open_.erase(key) == 0) {
                ++strayCloses_;
            }
        }
        return WinRegistryWrapper::CloseKey(key);
    }

    /// How many keys the monitor opened and has not closed yet.
    size_t Open() const {
        const std::lock_guard lock(mutex_);
        return open_.size();
    }

    /// How many closes named a key that was not open.
    int StrayCloses() const {
        const std::lock_guard lock(mutex_);
        return strayCloses_;
    }

private:
    result_t Opened(result_t result, const HKEY* key) {
        if (Succeeded(result)) {
            const std::lock_guard lock(mutex_);
            open_.insert(*key);
        }
        return result;
    }

    mutable std::mutex mutex_;
    std::set<HKEY> open_;
    int strayCloses_ = 0;
};

/// Runs a function just before the next notification is armed.
class RacingWrapper : public KeyCountingWrapper {
public:
    using KeyCountingWrapper::KeyCountingWrapper;

    result_t OZRA_CALL NotifyChangeKeyValue(HKEY key, bool subtree, uint32_t filter,
                                            const sync::Event& event) override {
        if (const auto action = beforeArming.exchange(nullptr)) {
            action();
        }
        return KeyCountingWrapper::NotifyChangeKeyValue(key, subtree, filter, event);
    }

    std::atomic<void (*)()> beforeArming = nullptr;
};

class Monitor : public test::HostTest {
protected:
    /// Every key that the monitor opened is closed once it has gone.
    void TearDown() override {
        monitor_.reset();
        EXPECT_EQ(keys_->Open(), 0U);
        EXPECT_EQ(keys_->StrayCloses(), 0);
        keys_.reset();
        HostTest::TearDown();
    }

    /// Has a new monitor make its registry calls through `wrapper`.
    template <class Wrapper>
    Wrapper& Use(MonitorWaitCalls waits = {}) {
        const auto wrapper = MakeObject<Wrapper>(&locator());
        monitor_.reset();
        EXPECT_EQ(keys_->Open(), 0U);
        keys_ = wrapper;
        monitor_ = MakeObject<RegistryMonitor>(&locator(), wrapper.get(), std::move(waits));
        return *wrapper;
    }

    result_t TryAdd(const char* path, KeyOperationMode mode, uint32_t filter = notify_filter::kValues) {
        Watch& watch = watches_.emplace_back();
        return monitor_->AddObserver({path, ObserverHandler::Of<&Watch::OnChange>(&watch), filter, mode}, &watch.id);
    }

    Watch& Observe(const char* path, KeyOperationMode mode = kCreate, uint32_t filter = notify_filter::kValues) {
        EXPECT_OK(TryAdd(path, mode, filter));
        return watches_.back();
    }

    /// Earlier observers are served first, so when a new one has been, nothing is pending.
    void Settle() {
        Watch& last = Observe("HKLM\\Last");
        Touch("HKLM\\Last");
        EXPECT_TRUE(last.calls.Reaches(1));
        EXPECT_OK(monitor_->DeleteObserverAndWait(last.id));
    }

    /// Keeps the monitor's thread inside a handler until `resume_` is raised.
    Watch& Block() {
        Watch& watch = Observe("HKLM\\Blocker");
        watch.action = [this] { EXPECT_TRUE(resume_.Reaches(1)); };
        Touch("HKLM\\Blocker");
        EXPECT_TRUE(watch.calls.Reaches(1));
        return watch;
    }

    test::Counter resume_;
    std::list<Watch> watches_;
    intrusive_ptr<KeyCountingWrapper> keys_ = MakeObject<KeyCountingWrapper>(&locator());
    intrusive_ptr<IRegistryMonitor> monitor_ = MakeObject<RegistryMonitor>(&locator(), keys_.get());
};

TEST_F(Monitor, TheFilterChoosesWhatIsReported) {
    using namespace notify_filter;
    Watch& values = Observe("HKLM\\A", kCreate, kValues);
    Watch& names = Observe("HKEY_LOCAL_MACHINE\\A", kOpen, kSubKeyNames);
    Watch& tree = Observe("HKLM\\A", kOpen, kValues | kSubTree);
    const auto calls = [&] {
        Settle();
        return std::vector{values.calls.Value(), names.calls.Value(), tree.calls.Value()};
    };
    Touch("HKLM\\A");
    EXPECT_EQ(calls(), (std::vector{1, 0, 1}));
    MakeKey("A\\B");
    std::vector<int> expected = calls();
    EXPECT_EQ(expected[1], 1);
    Touch("HKLM\\A\\B");
    ++expected[2];
    EXPECT_EQ(calls(), expected);
}

TEST_F(Monitor, RefusesWhatItCannotWatch) {
    EXPECT_RESULT(TryAdd("", kCreate), eExceptionWithoutResult);
    EXPECT_RESULT(TryAdd("hklm\\A", kCreate), eExceptionWithoutResult);
    EXPECT_RESULT(TryAdd("HKLM\\A", kCreate, 0), eExceptionWithoutResult);
    EXPECT_RESULT(TryAdd("HKLM\\A", KeyOperationMode{3}), eExceptionWithoutResult);
    EXPECT_RESULT(monitor_->AddObserver({"HKLM\\A", {}, notify_filter::kValues}, nullptr), eExceptionWithoutResult);
    EXPECT_RESULT(TryAdd("HKLM\\A", kOpen), eFileNotFound);
    EXPECT_RESULT(TryAdd("HKLM\\A\\B", kNonExistent), eExceptionWithoutResult);
    EXPECT_TRUE(Traced(kError, " Can`t find existing registry path for A\\B"));
    EXPECT_RESULT(monitor_->DeleteObserverAndWait(1234), eOutOfRange);

    intrusive_ptr<IObjectFactory> factory;
    EXPECT_RESULT(module().Entry()(&locator(), 0xadb8af51, factory.Ref()), eNotImplemented);
    EXPECT_OK(GetRegistryMonitorFactory(&locator(), 0xadb8af51, factory.Ref()));
    IObjectFactory* other = factory.get();
    EXPECT_RESULT(GetRegistryMonitorFactory(&locator(), 0xadb8af52, &other), eNotImplemented);
    EXPECT_EQ(other, nullptr);
}

/// Records the root key that each key is opened under, and opens none.
class RootRecorder : public KeyCountingWrapper {
public:
    using KeyCountingWrapper::KeyCountingWrapper;

    result_t OZRA_CALL CreateKey(HKEY root, const string_t&, HKEY*) override {
        lastRoot = root;
        return eAccessDenied;
    }

    HKEY lastRoot = nullptr;
};

TEST_F(Monitor, NamesEachRootKeyByItsLongAndShortName) {
    auto* const wrapper = &Use<RootRecorder>();
    const std::pair<const char*, HKEY> roots[] = {
        {"HKEY_LOCAL_MACHINE\\A", HKEY_LOCAL_MACHINE},
        {"HKLM\\A", HKEY_LOCAL_MACHINE},
        {"HKEY_CURRENT_USER\\A", HKEY_CURRENT_USER},
        {"HKCU\\A", HKEY_CURRENT_USER},
        {"HKEY_USERS\\A", HKEY_USERS},
        {"HKU\\A", HKEY_USERS},
        {"HKEY_CLASSES_ROOT\\A", HKEY_CLASSES_ROOT},
        {"HKCR\\A", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_CONFIG\\A", HKEY_CURRENT_CONFIG},
        {"HKCC\\A", HKEY_CURRENT_CONFIG},
    };
    for (const auto& [path, root] : roots) {
        wrapper->lastRoot = nullptr;
        EXPECT_RESULT(TryAdd(path, kCreate), eAccessDenied) << path;
        EXPECT_EQ(wrapper->lastRoot, root) << path;
    }
    for (const char* path : {"hkcu\\A", "HKEY_Users\\A", "HKUU\\A", "HKCC \\A", "HKEY_CURRENT_CONFIG_\\A"}) {
        wrapper->lastRoot = nullptr;
        EXPECT_RESULT(TryAdd(path, kCreate), eExceptionWithoutResult) << path;
        EXPECT_EQ(wrapper->lastRoot, nullptr) << path;
    }
}

/// Records what each notification is armed with, and arms none.
class ArmingRecorder : public KeyCountingWrapper {
public:
    using KeyCountingWrapper::KeyCountingWrapper;

    result_t OZRA_CALL NotifyChangeKeyValue(HKEY, bool subtree, uint32_t filter, const sync::Event&) override {
        armed.emplace_back(subtree, filter);
        return sOk;
    }

    std::vector<std::pair<bool, uint32_t>> armed;
};

TEST_F(Monitor, EachFilterBitArmsItsOwnChange) {
    auto* const wrapper = &Use<ArmingRecorder>();
    // Bit 1 asks for nothing that the system reports, 2 for names, 4 for values and 8 for the whole tree.
    for (uint32_t setting = 1; setting < 16; ++setting) {
        wrapper->armed.clear();
        ASSERT_OK(TryAdd("HKLM\\A", kCreate, setting)) << setting;
        const uint32_t filter = (setting & 2 ? 1U : 0U) | (setting & 4 ? 4U : 0U);
        EXPECT_THAT(wrapper->armed, testing::ElementsAre(std::pair((setting & 8) != 0, filter))) << setting;
    }
}

TEST_F(Monitor, ServesSixtyTwoObserversAndReusesNoId) {
    for (int i = 0; i < 62; ++i) {
        Observe("HKLM\\A");
    }
    const uint32_t lastId = watches_.back().id;
    Touch("HKLM\\A");
    for (const Watch& watch : watches_) {
        ASSERT_TRUE(watch.calls.Reaches(1));
    }
    EXPECT_RESULT(TryAdd("HKLM\\A", kOpen), eOutOfSpace);
    EXPECT_OK(monitor_->DeleteObserverAndWait(lastId));
    EXPECT_NE(Observe("HKLM\\A").id, lastId);
    EXPECT_RESULT(monitor_->DeleteObserverAndWait(lastId), eOutOfRange);
}

TEST_F(Monitor, AChangeIsNotLostWhileTheThreadIsBusyOrAfterAHandlerThrew) {
    Block();
    Watch& watch = Observe("HKLM\\A");
    watch.action = [] { throw std::runtime_error("broken handler"); };
    Touch("HKLM\\A");
    resume_.Raise();
    ASSERT_TRUE(watch.calls.Reaches(1));
    Touch("HKLM\\A");
    ASSERT_TRUE(watch.calls.Reaches(2));
    EXPECT_TRUE(Traced(kError, "Exception was occurred in a callback for HKLM\\A broken handler"));
}

/// What the waits of the monitor's thread give while a test fails them; shared with the thread, which may outlive the
/// test's own frame.
struct FailingWaits {
    MonitorWaitCalls Calls(const std::shared_ptr<FailingWaits>& self) {
        return {.waitForAny = [self](DWORD count, const HANDLE* handles) {
            if (const DWORD code = self->failure) {
                self->failed.Raise();
                return code;
            }
            return ::WaitForMultipleObjects(count, handles, FALSE, INFINITE);
        }};
    }

    std::atomic<DWORD> failure = 0;  ///< Given by every wait while it is not 0.
    test::Counter failed;
};

// A pass whose wait fails, or names an abandoned entry, calls nothing and traces nothing; the thread pauses before
// the next pass, and a change made meanwhile is served by the first wait that succeeds.
TEST_F(Monitor, APassWhoseWaitFailsIsDroppedAndTheThreadGoesOn) {
    const auto waits = std::make_shared<FailingWaits>();
    Use<KeyCountingWrapper>(waits->Calls(waits));
    Watch& watch = Observe("HKLM\\A");
    int served = 0;
    // The abandoned entry is the watched key's own.
    for (const DWORD failure : {WAIT_FAILED, WAIT_ABANDONED_0}) {
        SCOPED_TRACE(failure);
        const int before = waits->failed.Value();
        waits->failure = failure;
        Observe("HKLM\\Wake");
        ASSERT_TRUE(waits->failed.Reaches(before + 1));
        Touch("HKLM\\A");
        ::Sleep(500);
        EXPECT_LE(waits->failed.Value() - before, 10) << "the thread does not pause after a failed pass";
        EXPECT_EQ(watch.calls.Value(), served);
        ASSERT_TRUE(waits->failed.Reaches(before + 2));
        waits->failure = 0;
        ASSERT_TRUE(watch.calls.Reaches(++served));
    }
    Settle();
    EXPECT_EQ(watch.calls.Value(), served);
    EXPECT_FALSE(Traced(kError, ""));
}

/// Refuses to arm a notification while told to, as the system refuses a key that has gone bad.
class ArmRefusingWrapper : public KeyCountingWrapper {
public:
    using KeyCountingWrapper::KeyCountingWrapper;

    result_t OZRA_CALL NotifyChangeKeyValue(HKEY key, bool subtree, uint32_t filter,
                                            const sync::Event& event) override {
        return refuses ? eAccessDenied : KeyCountingWrapper::NotifyChangeKeyValue(key, subtree, filter, event);
    }

    std::atomic<bool> refuses = false;
};

TEST_F(Monitor, AKeyThatCannotBeArmedAgainIsDroppedAndItsHandlerIsNotCalledAgain) {
    auto* const wrapper = &Use<ArmRefusingWrapper>();
    Watch& watch = Observe("HKLM\\A");
    wrapper->refuses = true;
    Touch("HKLM\\A");
    ASSERT_TRUE(watch.calls.Reaches(1));
    ASSERT_TRUE(test::PollUntil([this] {
        return Traced(kError, "Error was occurred on setting event for 'HKLM\\A', this key isn't initialized properly");
    }));
    EXPECT_TRUE(Traced(kError, "'HKLM\\A', this key is not being monitored anymore"));

    // The list is built again for the next observer, and a key still in it would be armed then.
    wrapper->refuses = false;
    Settle();
    Touch("HKLM\\A");
    Settle();
    EXPECT_EQ(watch.calls.Value(), 1);
}

/// Refuses to open one key, as the system refuses a caller that may not open it.
class RefusingWrapper : public KeyCountingWrapper {
public:
    using KeyCountingWrapper::KeyCountingWrapper;

    result_t OZRA_CALL OpenKey(HKEY root, const string_t& subKey, HKEY* key) override {
        if (subKey == refused || (subKey == refusedSometimes && refusals.fetch_sub(1) > 0)) {
            return eAccessDenied;
        }
        return KeyCountingWrapper::OpenKey(root, subKey, key);
    }

    std::string refused;
    /// Refused as many times as `refusals` says, from any thread.
    std::string refusedSometimes;
    std::atomic<int> refusals = 0;
};

TEST_F(Monitor, AKeyThatMayNotBeOpenedIsNotAwaitedAsAMissingOne) {
    MakeKey("A\\B");
    auto* const wrapper = &Use<RefusingWrapper>();
    wrapper->refused = "A\\B";
    EXPECT_RESULT(TryAdd("HKLM\\A\\B", kNonExistent), eAccessDenied);
    // A key that is not there is awaited through the nearest one that is.
    wrapper->refused = "A\\B\\C";
    EXPECT_OK(TryAdd("HKLM\\A\\B\\D", kNonExistent));
}

// A watch that could not be armed again once, after a change, is armed on the thread's next pass as at first.
TEST_F(Monitor, AWatchThatCouldNotBeArmedAgainOnceIsArmedOnTheNextPass) {
    MakeKey("A");
    auto* const wrapper = &Use<RefusingWrapper>();
    wrapper->refusedSometimes = "A";
    Watch& watch = Observe("HKLM\\A", kNonExistent);
    Settle();
    Touch("HKLM\\A");
    ASSERT_TRUE(watch.calls.Reaches(1));
    wrapper->refusals = 1;
    Touch("HKLM\\A");
    ASSERT_TRUE(watch.calls.Reaches(2));
    EXPECT_TRUE(Traced(kError, "is not being monitored anymore"));
    Settle();
    Touch("HKLM\\A");
    EXPECT_TRUE(watch.calls.Reaches(3));
}

TEST_F(Monitor, AMissingKeyIsAwaitedThroughItsAncestors) {
    MakeKey("A");
    Watch& watch = Observe("HKLM\\A\\B\\C", kNonExistent);
    MakeKey("A\\B");
    MakeKey("A\\B\\Sibling");
    Settle();
    EXPECT_EQ(watch.calls.Value(), 0);
    MakeKey("A\\B\\C");
    Settle();
    EXPECT_EQ(watch.calls.Value(), 1);
    Touch("HKLM\\A\\B\\C");
    Settle();
    MakeKey("A\\B\\SecondSibling");
    Settle();
    EXPECT_EQ(watch.calls.Value(), 2);
    ASSERT_EQ(::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "A\\B\\C"), ERROR_SUCCESS);
    Settle();
    EXPECT_EQ(watch.calls.Value(), 3);
    MakeKey("A\\B\\C");
    Settle();
    EXPECT_EQ(watch.calls.Value(), 4);
}

TEST_F(Monitor, AKeyDeletedAndMadeAgainAtOnceIsStillWatched) {
    const Watch* watches[] = {&Observe("HKLM\\A\\B"), &Observe("HKLM\\A\\B", kOpen),
                              &Observe("HKLM\\A\\B", kNonExistent)};
    Block();
    Touch("HKLM\\A\\B");
    ASSERT_EQ(::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "A\\B"), ERROR_SUCCESS);
    MakeKey("A\\B");
    resume_.Raise();
    Settle();
    Touch("HKLM\\A\\B");
    for (const Watch* watch : watches) {
        EXPECT_TRUE(watch->calls.Reaches(2));
    }
}

TEST_F(Monitor, AKeyMadeWhileItsAncestorIsBeingArmedIsNoticed) {
    auto* const wrapper = &Use<RacingWrapper>();
    MakeKey("A");
    Watch& watch = Observe("HKLM\\A\\B\\C", kNonExistent);
    wrapper->beforeArming = [] { MakeKey("A\\B\\C"); };
    MakeKey("A\\B");
    ASSERT_TRUE(watch.calls.Reaches(1));
    Touch("HKLM\\A\\B\\C");
    EXPECT_TRUE(watch.calls.Reaches(2));
}

TEST_F(Monitor, DeletingWaitsForTheRunningHandler) {
    Watch& watch = Block();
    std::thread deleter([&] {
        EXPECT_OK(monitor_->DeleteObserverAndWait(watch.id));
        EXPECT_EQ(resume_.Value(), 1);
    });
    ::Sleep(100);
    resume_.Raise();
    deleter.join();
    Touch("HKLM\\Blocker");
    Settle();
    EXPECT_EQ(watch.calls.Value(), 1);
}

// The thread serves one key for each wait and lets go of deleted records before the next, so the deletion is made
// on its own thread, from the line that it writes once it has woken for the key.
TEST_F(Monitor, ARecordDeletedAfterItsKeyWasSignalledIsSkipped) {
    Watch& watch = Observe("HKLM\\A");
    std::ostringstream id;
    id << "0x" << std::hex << watch.id;
    std::atomic<bool> armed = true;
    tracer().ObserveLines([&](const host::Tracer::Line& line) {
        if (line.text.find("Callback with id: " + id.str() + " has been invoked") != std::string::npos &&
            armed.exchange(false)) {
            EXPECT_OK(monitor_->DeleteObserverAndWait(watch.id));
        }
    });
    Touch("HKLM\\A");
    const std::string skipped = "Record is marked as deleted, skip processing callback " + id.str();
    EXPECT_TRUE(test::PollUntil([&] { return tracer().Contains(kWarning, skipped); }));
    tracer().ObserveLines({});
    EXPECT_FALSE(armed);
    Touch("HKLM\\A");
    Settle();
    EXPECT_EQ(watch.calls.Value(), 0);
    EXPECT_RESULT(monitor_->DeleteObserverAndWait(watch.id), eOutOfRange);
}

TEST_F(Monitor, NothingHangsInAHandlerOrAfterShutdown) {
    Watch& first = Observe("HKLM\\A");
    Watch& skipped = Observe("HKLM\\A");
    test::Counter handled;
    first.action = [&] {
        EXPECT_OK(monitor_->DeleteObserverAndWait(first.id));
        EXPECT_OK(monitor_->Shutdown());
        handled.Raise();
    };
    Block();  // So that both are pending when the thread next looks.
    Touch("HKLM\\A");
    resume_.Raise();
    ASSERT_TRUE(handled.Reaches(1));
    EXPECT_OK(monitor_->Shutdown());
    EXPECT_TRUE(Traced(kFlow, "The monitoring thread stopped successfully"));
    EXPECT_EQ(skipped.calls.Value(), 0);
    EXPECT_OK(monitor_->DeleteObserverAndWait(skipped.id));
    EXPECT_RESULT(TryAdd("HKLM\\A", kOpen), eInvalidState);
}

TEST_F(Monitor, TheThreadSleepsWhenIdleAndEndsWithTheLastReference) {
    ScopedHandle thread;
    Observe("HKLM\\A").action = [&] {
        thread.reset(::OpenThread(SYNCHRONIZE, FALSE, ::GetCurrentThreadId()));
        resume_.Raise();
    };
    Observe("HKLM\\A\\Missing", kNonExistent);
    Touch("HKLM\\A");
    ASSERT_TRUE(resume_.Reaches(1));
    tracer().Clear();
    ::Sleep(500);
    // The end of the handler's pass, and one more pass for the additions.
    EXPECT_LE(tracer().Lines().size(), 4U);
    monitor_.reset();
    EXPECT_EQ(::WaitForSingleObject(thread.get(), 0), WAIT_OBJECT_0);
}

}  // namespace
