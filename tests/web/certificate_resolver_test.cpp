/*
 * Drives the resolver of invalid certificates through its interfaces, with host objects in place
 * of processes, settings, reports, sessions and the secure desktop. A test sets these up, makes a
 * call, and then looks at the verdict, the reports and the trace. A detected browser is banned at
 * once; for another program the settings decide, and a report is made once an hour for each key.
 * The timeout and the limited map are also tested alone with times set by hand, and the traffic
 * settings are checked for layout, defaults and copying.
 */
#include <future>
#include <mutex>

#include "host/events/process_monitor.h"
#include "host/events/report_service.h"
#include "host/sessions/session_host.h"
#include "host/tessel/authorization.h"
#include "host/tessel/tessel.h"
#include "host/web/certificate_services.h"
#include "host/web/traffic.h"
#include "product/reports/certificate_reports.h"
#include "product/web/traffic_monitor_settings.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/holder_words.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"
#include "web/certificates/invalid_certificate_resolver_impl.h"
#include "web/certificates/timeout.h"

namespace {

using namespace ozra;
using namespace product;
using enum TraceLevel;
using enum InvalidCertificateVerdict;
using testing::ElementsAre;

constexpr uint32_t kBrowser = 100;
constexpr uint32_t kProgram = 104;
// Wider than 32 bits, so an id cut to 32 bits would become 1 and match no process here. It is also
// unlike the pid, which shows where one is turned into the other.
constexpr uint64_t kProgramId = 0x500000001;
constexpr uint32_t kSession = 2;
constexpr uint32_t kStatus = 7;

// Stands for the object in a user's session. It offers both interfaces, so the same mock serves
// the test that shows a certificate and the one that chooses a client certificate.
class UserInterface : public Implements<ISessionCertificateViewer, IClientCertificateProvider> {
public:
    MOCK_OPERATION(ShowCertificate, const wstring_t&, const bytes_t&, uint32_t);
    MOCK_OPERATION(GetCertificate, uint64_t, const wstring_t&, const ClientCertificateRules&, void*, void*, void*,
                   void*);
};

// Members are initialized before the constructor's body runs, so the resolver already exists when
// the processes and settings are put in place. It has to read them at the time of each call, which
// lets a test change them midway.
class CertificateResolver : public test::HostTest {
protected:
    CertificateResolver() {
        auto& monitor = Get<host::ProcessMonitor>();
        monitor.AddProcess({.pid = kBrowser, .info = {u"C:\\browser.exe", u"", u"", kSession}});
        // Only this process is given a unique id, so requests that carry kProgramId lead to pid
        // 104 and session 2.
        monitor.AddProcess({.pid = kProgram, .uniqueId = kProgramId, .info = {u"C:\\mail.exe", u"", u"", kSession}});
        monitor.LogOn(kSession, {u"ann", u"OFFICE"});
        Configure(InvalidCertificateAction::kAllow);
    }

    // Starts from fresh settings on each call, so whatever is not passed here goes back to its
    // default, including an exclusionsAllowed set to 0 earlier.
    void Configure(InvalidCertificateAction action, uint32_t exclusionsAllowed = 1) {
        TrafficMonitorSettings settings;
        settings.invalidCertificateAction = action;
        settings.exclusionsAllowed = exclusionsAllowed;
        Get<host::Tessel>().SetTaskSettings("TrafficMonitor", settings);
    }

    template <class I>
    intrusive_ptr<I> As() {
        // Asks whichever resolver is held now, so a test that puts its own object in `resolver_`
        // reaches that one here too.
        return query_interface_cast<I>(resolver_.get());
    }

    result_t Resolve(uint32_t pid, std::string_view domain = "site", uint32_t status = kStatus) {
        const IpEndpoint remote = {{0x0a000001, 0}, 0, 443, AddressFamily::kIPv4};
        return resolver_->Resolve(MakeObject<host::Connection>(pid, remote).get(),
                                  MakeObject<host::ServerCertificate>(domain, status).get(), &verdict_);
    }

    intrusive_ptr<IInvalidCertificateResolver> resolver_ =
        Create<IInvalidCertificateResolver>(clsid::kInvalidCertificateResolver);
    host::ReportWriter& reports_ = Get<host::ReportWriter>();
    host::BrokenConnectionReporter& broken_ = Get<host::BrokenConnectionReporter>();
    // 9 marks a verdict that has not been written.
    InvalidCertificateVerdict verdict_{9};
    /// The reading of `clock_`, which a test gives the objects that it makes itself.
    uint64_t now_ = 0;
    // Reads `now_` at each call, so moving `now_` takes effect at once in the objects that hold
    // the clock. The resolver created above is not given it; a test about time makes its own.
    const web::MillisecondClock clock_ = [this] { return now_; };
};

TEST_F(CertificateResolver, ABrowserIsBannedWithoutSettingsOrReport) {
    // Without the settings provider a verdict can come only from the browser check, which
    // therefore has to run first. The same lack makes the call for the other program fail with
    // eNotFound.
    locator().Withhold(ITesselObjectProvider::kIid);
    ASSERT_OK(Resolve(kBrowser));
    EXPECT_EQ(verdict_, kBan);
    EXPECT_TRUE(reports_.Take().empty() && broken_.Take().empty());
    EXPECT_RESULT(Resolve(kProgram), eNotFound);
    EXPECT_RESULT(resolver_->Resolve(nullptr, nullptr, &verdict_), eExceptionWithoutResult);
    EXPECT_TRUE(Traced(kError, "bl\tproduct::InvalidCertificateResolverImpl::Resolve\t"));
}

TEST_F(CertificateResolver, AnOperationWithoutItsConnectionOrCertificateFailsWithTheChecksCode) {
    const IpEndpoint remote = {{0x0a000001, 0}, 0, 443, AddressFamily::kIPv4};
    const auto connection = MakeObject<host::Connection>(kProgram, remote);
    const auto certificate = MakeObject<host::ServerCertificate>("site", kStatus);
    using Call = std::function<result_t(IConnectionContext*, ICertificateContext*)>;
    const std::pair<const char*, Call> kOperations[] = {
        {"Resolve", [&](auto* c, auto* k) { return resolver_->Resolve(c, k, &verdict_); }},
        {"OnInvalidCertificateConnectionEstablished",
         [&](auto* c, auto* k) {
             return As<IInvalidCertificateConnectionObserver>()->OnInvalidCertificateConnectionEstablished(c, k);
         }},
        {"ShowCertificateAsync",
         [&](auto* c, auto* k) { return As<ICertificateViewer>()->ShowCertificateAsync(c, k); }},
    };
    for (const auto& [name, call] : kOperations) {
        // Exactly one of the two arguments is null in each round: first the connection, then the
        // certificate.
        for (const bool withConnection : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << name << (withConnection ? " without a certificate" : " without a connection"));
            // Both rounds of an operation expect the same trace line, so the line of the first
            // must not be left to satisfy the second.
            tracer().Clear();
            EXPECT_RESULT(
                call(withConnection ? connection.get() : nullptr, withConnection ? nullptr : certificate.get()),
                eExceptionWithoutResult);
            EXPECT_TRUE(Traced(kError, std::string("InvalidCertificateResolverImpl::") + name + "\t"));
        }
    }
    // ShowCertificateAsync works through tasks. Waiting for them makes sure that a task started in
    // spite of the missing argument would have left its mark before the checks.
    Get<host::AsyncTaskRunner>().WaitForTasks();
    EXPECT_EQ(verdict_, InvalidCertificateVerdict{9});
    EXPECT_TRUE(reports_.Take().empty() && broken_.Take().empty());
    EXPECT_FALSE(Traced(kError, "Error running task"));
}

// Fails without writing the browser kind, so the resolver has only the result to go by.
struct FailingDetector : Implements<IBrowserDetector> {
    result_t OZRA_CALL DetectBrowser(IProcess* /*process*/, uint32_t* /*browserKind*/) override {
        return eAccessDenied;
    }
};

TEST_F(CertificateResolver, ADetectorThatFailsFindsNoBrowserAndWithoutOneNoVerdictIsGiven) {
    Add<FailingDetector>();
    // A failed detection is traced and then treated as no browser: kBrowser gets the verdict of
    // the settings, and a report, like other programs.
    ASSERT_OK(Resolve(kBrowser));
    EXPECT_EQ(verdict_, kAllow);
    EXPECT_EQ(reports_.Take().size(), 1U);
    EXPECT_TRUE(Traced(kError, "Resolve\tFailed to detect browser: 0x80000045"));

    locator().Withhold(IBrowserDetector::kIid);
    // The domain is a new one, so the empty list of reports cannot be due to the hour that began
    // with the report on "site".
    EXPECT_RESULT(Resolve(kBrowser, "other"), eExceptionWithoutResult);
    EXPECT_TRUE(reports_.Take().empty());
}

TEST_F(CertificateResolver, TheSettingsOfTheMomentDecideForOtherPrograms) {
    ASSERT_OK(Resolve(kProgram));
    EXPECT_EQ(verdict_, kAllow);
    const auto written = reports_.Take();
    // `event` refers into `written`, which is why the taken reports are kept in a variable. The
    // application's name is the last part of C:\mail.exe, and the user's is built from the logon
    // of session 2, the domain OFFICE before ann.
    const auto& event = written.at(0).As<InvalidSslCertificateEvent>();
    EXPECT_EQ(std::tuple(event.eventId, event.level, event.certificateStatus, event.domain, event.application.name,
                         event.user.name),
              std::tuple(57, ReportLevel::kCritical, kStatus, u"site", u"mail.exe", u"OFFICE\\ann"));

    // An action of 2 leaves the verdict at kBan and reports nothing: the one broken connection
    // taken further down belongs to kBlock, and the list of events is empty at the end.
    Configure(InvalidCertificateAction{2});
    verdict_ = kBan;
    ASSERT_OK(Resolve(kProgram, "other"));
    EXPECT_EQ(verdict_, kBan);

    Configure(InvalidCertificateAction::kBlock);
    verdict_ = kAllow;
    ASSERT_OK(Resolve(kProgram, ""));
    EXPECT_EQ(verdict_, kBan);
    // A ban by the settings goes to the reporter of broken connections with the remote endpoint
    // and the pid, not to the report writer.
    EXPECT_THAT(broken_.Take(),
                ElementsAre(host::BrokenConnection{SslBrokenReason::kBannedBySettings, u"10.0.0.1:443", kProgram}));
    EXPECT_TRUE(reports_.Take().empty());
}

TEST_F(CertificateResolver, AFailedReportKeepsTheBanAndIsNotRepeated) {
    Configure(InvalidCertificateAction::kBlock);
    broken_.AnswerWith(eAccessDenied);
    // The domain is a byte that cannot occur in UTF-8, and it still leads to a ban. The reporter's
    // failure is returned, yet the verdict is already written. The second call succeeds because
    // the hour for this key has begun although its report failed.
    EXPECT_RESULT(Resolve(kProgram, "\xff"), eAccessDenied);
    EXPECT_EQ(verdict_, kBan);
    EXPECT_OK(Resolve(kProgram, "\xff"));
}

TEST_F(CertificateResolver, ReportsEachKeyOnceAnHour) {
    now_ = 1000;
    // Replaces the fixture's resolver with one that runs on `clock_`, so an hour can pass without
    // waiting.
    resolver_ = MakeObject<web::InvalidCertificateResolverImpl>(&locator(), clock_);
    // Take empties the writer, so the count is that of this call alone.
    const auto reported = [&](std::string_view domain, uint32_t status) {
        EXPECT_OK(Resolve(kProgram, domain, status));
        return reports_.Take().size() == 1;
    };
    EXPECT_TRUE(reported("a", 1));
    // The first report at 1000 sets the deadline to 3,601,000. The clock now reads 3,600,999,
    // which leaves the 1 ms named in the trace. Another status or another domain is a key of its
    // own and is reported at once.
    now_ += 3'599'999;
    EXPECT_FALSE(reported("a", 1));
    EXPECT_TRUE(Traced(kFlow, "not elapsed yet. Domain: a, certificateStatus: 1, pid: 104, expired in: 1 ms"));
    EXPECT_TRUE(reported("a", 2));
    EXPECT_TRUE(reported("b", 1));
    // The clock reaches 3,601,000 and the deadline counts as passed. The report made here begins a
    // new hour, so the next call is silent again.
    now_ += 1;
    EXPECT_TRUE(reported("a", 1));
    EXPECT_FALSE(reported("a", 1));

    // The same domain, status and process were reported a moment ago, yet this event is written:
    // the user's choice to go on is not held back by that hour.
    ASSERT_OK(As<IInvalidCertificateConnectionObserver>()->OnInvalidCertificateConnectionEstablished(
        MakeObject<host::Connection>(kProgram).get(), MakeObject<host::ServerCertificate>("a", 1).get()));
    EXPECT_EQ(reports_.Take().at(0).As<InvalidCertificateIgnoredByUserEvent>().eventId, 70);
}

/// Keeps the domain of each report; the first report waits until the test opens the gate.
class HeldBrokenReporter : public Implements<ISslConnectionBrokenReporter> {
public:
    // The domain is stored before the counter is raised, so whoever sees the count also finds the
    // domain. The lock is released before the wait at the gate; held any longer, it would stop the
    // second report and Domains().
    result_t OZRA_CALL ReportConnectionBroken(SslBrokenReason, const wstring_t& domain, uint32_t) override {
        {
            const std::lock_guard lock(mutex_);
            domains_.emplace_back(domain.view());
        }
        reports.Raise();
        if (reports.Value() == 1) {
            gate.Pass();
        }
        return sOk;
    }
    // Returns a copy made under the lock, so the caller can look at it while reports still arrive.
    std::vector<std::u16string> Domains() {
        const std::lock_guard lock(mutex_);
        return domains_;
    }

    test::Counter reports;
    test::Gate gate;

private:
    std::mutex mutex_;
    std::vector<std::u16string> domains_;
};

// The lock of the deadlines is let go before the report is made: a report that takes long holds off no other.
TEST_F(CertificateResolver, AReportThatTakesLongHoldsOffNoOther) {
    Configure(InvalidCertificateAction::kBlock);
    auto& reporter = Add<HeldBrokenReporter>();
    std::future<result_t> first = std::async(std::launch::async, [&] { return Resolve(kProgram, "first"); });
    // The second call starts only when the first is inside the reporter, which fixes the order of
    // the domains checked at the end.
    ASSERT_TRUE(reporter.reports.Reaches(1));
    std::future<result_t> second = std::async(std::launch::async, [&] { return Resolve(kProgram, "second"); });
    EXPECT_TRUE(reporter.reports.Reaches(2));
    ASSERT_TRUE(test::Ready(second));
    EXPECT_OK(second.get());
    // A wait of zero only asks for the state: the first call is still at the gate although the
    // second has finished.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    // A future from std::async waits for its thread when it is destroyed, so the gate has to be
    // open before `first` goes out of scope.
    reporter.gate.Open();
    ASSERT_TRUE(test::Ready(first));
    EXPECT_OK(first.get());
    EXPECT_THAT(reporter.Domains(), ElementsAre(u"first", u"second"));
}

TEST(Timeout, EndsAnHourAfterItsStartAndNeverWhenInfinite) {
    constexpr uint64_t kAllOnes = UINT64_MAX;
    // The deadline is the start plus 3,600,000 ms, and it has passed as soon as the clock equals
    // it: 1000 gives 3,601,000, with 1 ms left at 3,600,999. After that the remaining time stays 0
    // and does not wrap. The largest 64-bit number means no deadline, so a start of kAllOnes -
    // 3,600,001 gives the last ordinary deadline, kAllOnes - 1.
    const struct {
        web::Timeout timeout;
        uint64_t now;
        bool expired;
        uint32_t remaining;
    } kCases[] = {
        {web::Timeout(1000), 1000, false, 3'600'000},
        {web::Timeout(1000), 3'600'999, false, 1},
        {web::Timeout(1000), 3'601'000, true, 0},
        {web::Timeout(1000), kAllOnes, true, 0},
        {web::Timeout(0), 0, false, 3'600'000},
        // A deadline that would read as infinite is the start of the clock instead.
        {web::Timeout(kAllOnes - 3'600'000), 0, true, 0},
        {web::Timeout(kAllOnes - 3'600'001), kAllOnes - 2, false, 1},
        {web::Timeout(kAllOnes - 3'600'001), kAllOnes - 1, true, 0},
        {web::Timeout::Infinite(), 0, false, 0xffffffff},
        {web::Timeout::Infinite(), kAllOnes, false, 0xffffffff},
    };
    for (const auto& [timeout, now, expired, remaining] : kCases) {
        EXPECT_EQ(timeout.IsExpired(now), expired) << now;
        EXPECT_EQ(timeout.RemainingMs(now), remaining) << now;
    }
}

TEST_F(CertificateResolver, AFullMapForgetsOutdatedItemsOrElseTheOldest) {
    locator().Withhold(ITracer::kIid);
    // The map needs the tracer when it is constructed. The extra parentheses keep the comma
    // between the template arguments from splitting the macro's arguments.
    EXPECT_THROW((web::LimitedMap<int, int>(&locator(), clock_)), GetInterfaceException);
    locator().Restore(ITracer::kIid);
    web::LimitedMap<int, int> map(&locator(), clock_);
    for (int key = 0; key < 100; ++key) {
        // Keys 0, 1 and 2 share the time 0, and each later key has its own number as its time. The
        // 100 items fill the map.
        now_ = key < 3 ? 0 : key;
        map.AddOrUpdate(key, key);
    }
    // Update also renews the item that it finds, so this check changes the order in which items
    // are forgotten. The -1 makes sure that the value really came from the map.
    const auto has = [&map](int key) {
        int value = -1;
        return map.Update(key, value) && value == key;
    };
    // Renews key 0 at time 99. That makes 1 the oldest item and moves the end of key 0 to
    // 3,600,099.
    EXPECT_TRUE(has(0));
    now_ = 3'600'000;
    map.AddOrUpdate(99, 99);
    // 99 is already there and adds no item, but 100 needs a place. Keys 1 and 2 are exactly an
    // hour old, which the map does not yet count as outdated, so just the oldest, 1, is given up.
    map.AddOrUpdate(100, 100);
    EXPECT_FALSE(has(1));
    EXPECT_TRUE(has(2));

    now_ += 5;
    // The clock reads 3,600,005 and the map is full again. Keys 3 and 4 ended at 3,600,003 and
    // 3,600,004, so both go at once. Key 5 ends at this very moment and stays, and 0 is still
    // there thanks to its renewal.
    map.AddOrUpdate(101, 101);
    EXPECT_FALSE(has(3) || has(4));
    EXPECT_TRUE(has(0) && has(5) && has(101));
}

TEST_F(CertificateResolver, AnExclusionIsGrantedOrTheConnectionBroken) {
    const auto processor = As<IInvalidCertificateActionProcessor>();
    ExcludeRequestResult result{9};
    ASSERT_OK(processor->Process({kProgramId, u"site"}, &result));
    EXPECT_EQ(result, ExcludeRequestResult::kAddToExclude);
    EXPECT_EQ(reports_.Take().at(0).As<IncompatibleWebsiteExcludedEvent>().domain, u"site");

    // The action stays kAllow in both halves, so exclusionsAllowed alone decides here. The request
    // carries the unique id, while the report of the broken connection carries pid 104, found from
    // it.
    Configure(InvalidCertificateAction::kAllow, 0);
    ASSERT_OK(processor->Process({kProgramId, u"site"}, &result));
    EXPECT_EQ(result, ExcludeRequestResult::kBreakConnection);
    EXPECT_THAT(broken_.Take(),
                ElementsAre(host::BrokenConnection{SslBrokenReason::kExclusionRefused, u"site", kProgram}));
}

TEST_F(CertificateResolver, OnlyConsentGivenOnTheSecureDesktopAllowsAndTheDesktopIsAlwaysLeft) {
    auto& user = Get<host::UserAuthorizationService>();
    // An answer of 1 allows only if the question itself succeeded. With eCancelled the same answer
    // gives kBan, so the verdict is written even though the call returns a failure.
    const std::tuple<uint32_t, result_t, InvalidCertificateVerdict> kCases[] = {
        {1, sOk, kAllow}, {2, sOk, kBan}, {1, eCancelled, kBan}};
    for (const auto& [answer, result, verdict] : kCases) {
        user.Answer(answer, result);
        verdict_ = InvalidCertificateVerdict{9};
        EXPECT_RESULT(As<ISecureDesktopCertificateResolver>()->Resolve({kSession, {}, "site"}, &verdict_), result);
        EXPECT_EQ(verdict_, verdict);
        EXPECT_EQ(user.TakeQuestions().at(0).text, u"site");
        // The 2 after enter and leave is kSession. The order is checked too: the desktop is
        // entered first and left last, also when the question was cancelled.
        EXPECT_THAT(Get<host::SecureDesktop>().Take(), ElementsAre("enter 2", "domain text 1 125", "leave 2"));
    }

    // Off the secure desktop the user is not asked at all.
    Get<host::SecureDesktop>().enterAnswer = eAccessDenied;
    // Here the verdict stays unwritten, unlike after a cancelled question: the call ends with the
    // failure to enter, before anything is decided.
    verdict_ = InvalidCertificateVerdict{9};
    EXPECT_RESULT(As<ISecureDesktopCertificateResolver>()->Resolve({kSession, {}, "site"}, &verdict_), eAccessDenied);
    EXPECT_EQ(verdict_, InvalidCertificateVerdict{9});
    EXPECT_THAT(user.TakeQuestions(), testing::IsEmpty());
}

TEST_F(CertificateResolver, ThePageOffersToGoOnOnlyWhenTheSettingsAllow) {
    string_t page;
    ASSERT_OK(As<IInvalidCertificateWebAlertStub>()->GetWebAlertStub({}, &page));
    // The fixture's settings allow, which gives the Warning page, while an action of 2 gives the
    // Deny page. Only the end of the text is compared, so the rest of the page can change freely.
    EXPECT_TRUE(page.view().ends_with("InvalidCertificate-Warning -->"));
    Configure(InvalidCertificateAction{2});
    ASSERT_OK(As<IInvalidCertificateWebAlertStub>()->GetWebAlertStub({}, &page));
    EXPECT_TRUE(page.view().ends_with("InvalidCertificate-Deny -->"));
}

TEST_F(CertificateResolver, ACertificateIsShownOnAnotherThreadInTheSessionOfTheProcess) {
    const auto show = [&](uint32_t pid) {
        const result_t result = As<ICertificateViewer>()->ShowCertificateAsync(
            MakeObject<host::Connection>(pid).get(),
            MakeObject<host::ServerCertificate>("site", 0, bytes_t{1, 2}).get());
        // The call returns before the certificate is shown. Waiting here lets the checks after
        // `show` see what the task has done.
        Get<host::AsyncTaskRunner>().WaitForTasks();
        return result;
    };
    // The session is asked of Windows and not of the process monitor, so a process that really
    // runs is needed, and this one is at hand.
    const uint32_t pid = ::GetCurrentProcessId();
    // No object is set for the session yet. The call still succeeds, because the failure happens
    // later in the task and reaches only the trace.
    EXPECT_OK(show(pid));
    EXPECT_TRUE(Traced(kError, "bl.CertificateView[product::CertificateViewAsyncTask::Run] Error running task:"));
    // 0x7ffffff0 is 2147483632, a pid that no running process is expected to have. The session is
    // looked up before the task starts, so this failure does reach the caller.
    EXPECT_TRUE(Failed(show(0x7ffffff0)));
    EXPECT_TRUE(Traced(kError, "Failed to retrieve session id for pid 2147483632"));

    DWORD session = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(pid, &session));
    const auto viewer = MakeObject<UserInterface>();
    Get<host::SessionHost>().SetSessionObject(session, viewer->As<IObject>());
    EXPECT_CALL(*viewer, ShowCertificate(wstring_t(u"site"), bytes_t{1, 2}, pid))
        .WillOnce([caller = ::GetCurrentThreadId()] {
            EXPECT_NE(::GetCurrentThreadId(), caller);
            return sOk;
        });
    EXPECT_OK(show(pid));
}

/// Keeps the tasks that it is given, without running them.
class KeepingRunner : public Implements<IAsyncTaskRunner> {
public:
    result_t OZRA_CALL RunAsync(IAsyncTask* task, uint32_t /*flags*/) override {
        tasks.emplace_back(task);
        return sOk;
    }

    std::vector<intrusive_ptr<IAsyncTask>> tasks;
};

TEST_F(CertificateResolver, TheViewTaskAnswersItsOwnIdsAndClearsTheAnswerToAnother) {
    // Added before the call so that the resolver hands its task to this runner. The task is then
    // still there, not yet run, to be examined.
    const KeepingRunner& runner = Add<KeepingRunner>();
    ASSERT_OK(
        As<ICertificateViewer>()->ShowCertificateAsync(MakeObject<host::Connection>(::GetCurrentProcessId()).get(),
                                                       MakeObject<host::ServerCertificate>("site", 0).get()));
    ASSERT_EQ(runner.tasks.size(), 1U);
    IAsyncTask* task = runner.tasks[0].get();
    // Both ids have to lead to the same address, so that pointers to the object can be compared to
    // tell whether they mean the same one.
    for (const iid_t iid : {IObject::kIid, IAsyncTask::kIid}) {
        intrusive_ptr<IObject> found;
        EXPECT_OK(task->QueryInterface(iid, found.VoidRef()));
        EXPECT_EQ(static_cast<void*>(found.get()), task);
    }
    // Starts as a pointer that is not null, so that null afterwards shows that the refusal cleared
    // it.
    void* out = task;
    EXPECT_RESULT(task->QueryInterface(0x12345678, &out), eNoInterface);
    EXPECT_EQ(out, nullptr);
}

TEST_F(CertificateResolver, AClientCertificateIsChosenInTheSessionOfTheProcess) {
    const auto chooser = MakeObject<UserInterface>();
    Get<host::SessionHost>().SetSessionObject(kSession, chooser->As<IObject>());
    const ClientCertificateRules rules;
    int words[4] = {};
    // Ref asks for the very same rules object and not an equal one. The four pointers differ, so a
    // call that swapped two of them would not match.
    EXPECT_CALL(*chooser, GetCertificate(kProgramId, wstring_t(u"site"), testing::Ref(rules), words, words + 1,
                                         words + 2, words + 3))
        .WillOnce(testing::Return(eCancelled));

    const auto provider = As<IClientCertificateProvider>();
    EXPECT_RESULT(provider->GetCertificate(kProgramId, u"site", rules, words, words + 1, words + 2, words + 3),
                  eCancelled);
    // An unknown unique id fails before a session is chosen, so the chooser, which expects a
    // single call, is not asked again.
    EXPECT_RESULT(provider->GetCertificate(kProgramId + 1, u"site", rules, words, words, words, words), eNotFound);
}

TEST(TrafficMonitorSettings, KnowTheirKindsAndFallBackToTheTaskSettings) {
    TrafficMonitorSettings settings;
    EXPECT_EQ(std::tuple(settings.GetSize(), settings.invalidCertificateAction, settings.exclusionsAllowed),
              std::tuple(160U, InvalidCertificateAction::kAllow, 1U));
    for (const serid_t kind : {0x9c4c5000U, 0x200U, 0x600U, kAnySerId}) {
        EXPECT_TRUE(settings.IsKindOf(kind)) << kind;
    }
    TrafficMonitorPortEntry ports;
    TrafficMonitorNumberedPair pairs;
    TrafficMonitorNumberedText texts;
    TrafficMonitorTextPair textPairs;
    const std::tuple<cSerObj&, serid_t, uint32_t> kElements[] = {
        {ports, 0x9c4c0000, 28}, {pairs, 0x9c4c0200, 36}, {texts, 0x9c4c0300, 24}, {textPairs, 0x9c4c0500, 32}};
    // With the second argument true the kinds have to be the same, or the result is eKindMismatch.
    // With false a related kind would do, but the settings are not related to these elements,
    // which gives eInvalidType.
    for (const auto& [element, kind, size] : kElements) {
        EXPECT_TRUE(element.GetSerId() == kind && element.IsKindOf(kAnySerId) && !element.IsKindOf(0x200));
        EXPECT_EQ(element.GetSize(), size);
        EXPECT_RESULT(element.AssignFrom(settings, true, false), tessel::eKindMismatch);
        EXPECT_RESULT(element.AssignFrom(settings, false, false), eInvalidType);
    }

    TaskSettingsBase base;
    base.word = 0;
    // 0 differs from the default of 1, so a copy that reset this field would be noticed.
    settings.exclusionsAllowed = 0;
    EXPECT_RESULT(settings.AssignFrom(base, true, false), tessel::eKindMismatch);
    // Only the part shared with the base is taken over: word becomes 0, and exclusionsAllowed,
    // which the base does not have, keeps its 0.
    ASSERT_OK(settings.AssignFrom(base, false, false));
    EXPECT_EQ(std::tuple(settings.word, settings.exclusionsAllowed), std::tuple(0U, 0U));
    // The source has exclusionsAllowed at its default of 1, yet the field stays 0: with the third
    // argument true the call succeeds without copying it.
    ASSERT_OK(settings.AssignFrom(TrafficMonitorSettings(), true, true));
    EXPECT_EQ(settings.exclusionsAllowed, 0U);
}

// The traffic-processing component reads the settings in memory, so the place of each field read below is asserted
// with it.
static_assert(offsetof(TrafficMonitorSettings, word48) == 48 && offsetof(TrafficMonitorSettings, word52) == 52 &&
              offsetof(TrafficMonitorSettings, list56) == 56 && offsetof(TrafficMonitorSettings, word68) == 68 &&
              offsetof(TrafficMonitorSettings, word72) == 72 && offsetof(TrafficMonitorSettings, word76) == 76 &&
              offsetof(TrafficMonitorSettings, word80) == 80 && offsetof(TrafficMonitorSettings, text84) == 84 &&
              offsetof(TrafficMonitorSettings, list96) == 96 && offsetof(TrafficMonitorSettings, list108) == 108);
// A list takes 12 bytes, as from list56 at 56 to word68 at 68. So list148 ends at 160, the size
// that GetSize returns in the test above.
static_assert(offsetof(TrafficMonitorSettings, invalidCertificateAction) == 120 &&
              offsetof(TrafficMonitorSettings, exclusionsAllowed) == 124 &&
              offsetof(TrafficMonitorSettings, word128) == 128 && offsetof(TrafficMonitorSettings, word132) == 132 &&
              offsetof(TrafficMonitorSettings, word136) == 136 && offsetof(TrafficMonitorSettings, word140) == 140 &&
              offsetof(TrafficMonitorSettings, word144) == 144 && offsetof(TrafficMonitorSettings, list148) == 148);

// The settings carry the action as its number.
static_assert(static_cast<uint32_t>(InvalidCertificateAction::kAllow) == 0 &&
              static_cast<uint32_t>(InvalidCertificateAction::kBlock) == 1);

// Several fields start at 1 and not 0, so clearing the memory is not enough to make valid
// defaults.
TEST(TrafficMonitorSettings, StartWithTheirDefaults) {
    const TrafficMonitorSettings settings;
    EXPECT_EQ(settings.word48, 1U);
    EXPECT_EQ(settings.word52, 0U);
    EXPECT_EQ(settings.word68, 1U);
    EXPECT_EQ(settings.word72, 1U);
    EXPECT_EQ(settings.word76, 0U);
    EXPECT_EQ(settings.word80, 1U);
    EXPECT_EQ(settings.invalidCertificateAction, InvalidCertificateAction::kAllow);
    EXPECT_EQ(settings.exclusionsAllowed, 1U);
    EXPECT_EQ(settings.word128, 0U);
    EXPECT_EQ(settings.word132, 0U);
    EXPECT_EQ(settings.word136, 1U);
    EXPECT_EQ(settings.word140, 0U);
    EXPECT_EQ(settings.word144, 0U);
    // The four vectors and the string: nothing allocated, nothing used.
    EXPECT_THAT(test::WordsOf(settings.list56), testing::Each(0U));
    EXPECT_THAT(test::WordsOf(settings.text84), testing::Each(0U));
    EXPECT_THAT(test::WordsOf(settings.list96), testing::Each(0U));
    EXPECT_THAT(test::WordsOf(settings.list108), testing::Each(0U));
    EXPECT_THAT(test::WordsOf(settings.list148), testing::Each(0U));
}

TEST_F(CertificateResolver, SettingsAreCopiedWholeOrNotAtAll) {
    TrafficMonitorSettings source;
    source.invalidCertificateAction = InvalidCertificateAction::kBlock;
    // One entry goes into the first list and one into the last, so the copy has to allocate at
    // both ends of the object. They are filled before the loop makes any request fail.
    source.list56.push_back({}).text = TesselString::FromNative(u"first");
    source.list148.push_back({}).second = TesselString::FromNative(u"last");

    TrafficMonitorSettings target;
    host::Allocator& heap = Get<host::Tessel>().heap();
    size_t request = 1;
    // Makes the first request for memory fail, then the second, and so on, with a new copy each
    // time. When the failure is still pending after a copy, the copy needed fewer requests than
    // that, so it must have succeeded and each point of failure has been tried.
    for (;; ++request) {
        heap.FailRequest(request);
        const result_t result = target.AssignFrom(source, true, false);
        if (heap.FailurePending()) {
            ASSERT_OK(result);
            break;
        }
        ASSERT_RESULT(result, eOutOfMemory);
        // The list and the action lie far apart in the object; both must still have their old
        // values after a copy that failed.
        EXPECT_TRUE(target.list56.empty() && target.invalidCertificateAction == InvalidCertificateAction::kAllow);
    }
    // Disarms the pending failure, which would otherwise hit a later request.
    heap.FailRequest(0);
    // The copy needs at least four requests, one for each of the two lists and the two texts, so
    // the loop cannot end before the fifth round.
    EXPECT_GT(request, 4U);
    EXPECT_EQ(target.list148[0].second.view(), u"last");
    // Equal text at another address: the copy owns its string and does not share the source's.
    EXPECT_NE(target.list148[0].second.c_str(), source.list148[0].second.c_str());
}

}  // namespace
