/*
 * Checks that a burst of equal events passes up to a limit and is then folded into one start and
 * one counted summary. The arrival window is tested alone first. The Aggregator tests then drive
 * one aggregator with a hand-set clock, and Recorder stands behind it and logs the calls that get
 * through. The Bursts tests publish whole events to the sink and compare the reports that come
 * out, where the passed events and the summary counts must add up to what was published. An open
 * aggregation ends when its schedule is processed after the reset interval, or when the stop
 * notifier fires.
 */
#include <future>
#include <thread>

#include "events/aggregation/event_aggregator.h"
#include "events/processors/processors.h"
#include "tests/events/sink_test.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/patience.h"

namespace test {
namespace {

using namespace product::event_aggregator;

constexpr uint64_t kPeriod = 100;
// Ten periods long, so arrivals from before an aggregation have left the window by the time its
// summary is due.
constexpr uint64_t kResetInterval = 1000;

TEST(ArrivalWindow, CountsWithinThePeriodAndKeepsNothingOlder) {
    ArrivalWindow window(kPeriod);
    EXPECT_EQ(window.Add(1, 0), 1U);
    // The period's edge is inclusive: at 100 the arrival at 0 is exactly one period old and still
    // counts. At 101 it drops out, leaving 100 and 101, so the count stays 2.
    EXPECT_EQ(window.Add(1, kPeriod), 2U);
    EXPECT_EQ(window.Add(1, kPeriod + 1), 2U);

    // Arrivals from before a hash was forgotten take nothing from its new count when they expire.
    window.Forget(1);
    // At 200 the arrival at 100 is still within the period, but it was forgotten, so the count
    // restarts at 1. By 300 both forgotten arrivals have expired; had they been taken off the new
    // count, the result would be below 2.
    EXPECT_EQ(window.Add(1, 2 * kPeriod), 1U);
    EXPECT_EQ(window.Add(1, 3 * kPeriod), 2U);

    // The second round also sets the clock back.
    for (const uint64_t start : {1'000'000, 1000}) {
        // Each hash arrives once, one tick after the previous one. When the second round begins,
        // hashes 4899 to 4999 are still held from the first with times far ahead of the clock.
        // They must not be counted again, or those hashes would give 2.
        for (uint32_t hash = 0; hash < 50 * kPeriod; ++hash) {
            ASSERT_EQ(window.Add(hash, start + hash), 1U);
        }
        // The last arrival is at start + 4999, and those from start + 4899 onwards are at most 100
        // ticks old, which makes 101. Both counters are checked because hashes and arrivals must
        // each be released, or memory would grow with the number of different hashes.
        EXPECT_EQ(window.HashCount(), kPeriod + 1);
        EXPECT_EQ(window.ArrivalCount(), kPeriod + 1);
    }
}

// Plays both roles the aggregator needs from its inner object: the processor that receives passed
// events and the source that is told of starts and ends. Each call is logged before its hook runs,
// so calls that fail or throw appear in the log too.
struct Recorder : ozra::Implements<ITaskEventProcessor, IEventAggregationSource> {
    ozra::result_t OZRA_CALL Process(const TaskDescriptor&, const ozra::anyptr_t&) override {
        calls += "pass ";
        return onPass();
    }
    ozra::result_t OZRA_CALL GetAggregationTraits(ozra::vector_t<AggregationSettings>*) override { return ozra::sOk; }
    ozra::result_t OZRA_CALL OnAggregationStart(const ozra::anyptr_t&, uint32_t level) override {
        calls += "start" + std::to_string(level) + " ";
        return onStart();
    }
    ozra::result_t OZRA_CALL OnAggregationEnd(const AggregatedEventRecord& record, uint32_t level) override {
        calls += "end" + std::to_string(level) + "x" + std::to_string(record.eventsCount) + " ";
        // Overwritten by each summary, so it holds the span of the latest one.
        duration = record.lastEventTime - record.startTime;
        return onEnd();
    }

    std::string calls;
    uint64_t duration = 0;
    std::function<ozra::result_t()> onPass = [] { return ozra::sOk; };
    std::function<ozra::result_t()> onStart = [] { return ozra::sOk; };
    std::function<ozra::result_t()> onEnd = [] { return ozra::sOk; };
};

/// Lets two events of a hash pass in each period. The hash is the first character of a detection's text.
class Aggregator : public HostTest {
protected:
    Aggregator() {
        // The clock is static so that the captureless lambda given to the aggregator can read it.
        // Its value would carry over from one test to the next, hence the reset here.
        now_ = 10 * kPeriod;
        const auto key = [](const ozra::anyptr_t& event) {
            const auto& text = ozra::anyptr_cast<CustomDetectionEvent>(event)->text;
            // The second value tells whether the event takes part in aggregation. It is false for
            // "-", so such events pass however many come.
            return EventAggregationTraits{text[0], text != u"-"};
        };
        aggregator_ =
            CreateEventAggregator(&locator(), inner_.get(), {kPeriod, 2, kResetInterval, key}, 3, [] { return now_; });
        // Registering yields the controller through which the aggregator sets its schedules, so it
        // has to be handed over before an aggregation can start.
        OZRA_CHECK_RESULT(scheduler().Register(aggregator_.get(), controller_.Ref()));
        aggregator_->SetScheduleController(controller_.get());
    }

    /// Publishes one event for each character, and returns what has reached the processor since the last time.
    std::string Feed(std::u16string_view hashes) {
        for (const char16_t& hash : hashes) {
            const CustomDetectionEvent event{{&hash, 1}, {}};
            EXPECT_OK(aggregator_->Process({}, ozra::anyptr_t(&event)));
        }
        // Taking the log also empties it. Feed(u"") therefore publishes nothing and just collects
        // what other calls have left there.
        return std::exchange(inner_->calls, {});
    }
    host::Scheduler& scheduler() { return Get<host::Scheduler>(); }

    static inline uint64_t now_;
    ozra::intrusive_ptr<Recorder> inner_ = ozra::MakeObject<Recorder>();
    ozra::intrusive_ptr<EventAggregator> aggregator_;
    ozra::intrusive_ptr<IScheduleController> controller_;
};

TEST_F(Aggregator, FoldsABurstUntilItsScheduleComesAndThenCountsAnew) {
    // The three "-" pass uncounted, then two "a" and one "b" pass within the limit of 2. The third
    // "a" is not passed on: it starts the aggregation at level 3 and is the first event counted in
    // it.
    EXPECT_EQ(Feed(u"---aaba"), "pass pass pass pass pass pass start3 ");
    const auto pending = scheduler().PendingSchedules();
    ASSERT_EQ(pending.size(), 1U);
    EXPECT_EQ(pending[0].cookie, u'a');
    ExpectFields(&pending[0].schedule,
                 {U32(8, 9), U32(12, 1), U32(16, 0), U64(24, 0), U8(32, 0x7f), U32(36, 0x7fffffff), U64(40, 0),
                  U64(48, 0), U32(56, 1), U64(64, now_ + kResetInterval)});

    now_ += kResetInterval - 1;
    EXPECT_EQ(Feed(u"aa"), "");
    // At 1999 the aggregation started at 1000 is one tick short of its interval, so nothing ends
    // and the answer is sFalse.
    EXPECT_RESULT(aggregator_->ProcessSchedule(u'a'), ozra::sFalse);
    ++now_;
    // The cookie does not select what ends: "z" has no aggregation, yet the one for "a" is now due
    // and ends.
    EXPECT_OK(aggregator_->ProcessSchedule(u'z'));
    // Measured from the starting event at 1000 to the last event at 1999, not to the time of the
    // summary at 2000.
    EXPECT_EQ(inner_->duration, kResetInterval - 1);
    // The summary counts the starting event and the two silent ones. After it the hash has its
    // full allowance again: two pass and the third starts a new aggregation.
    EXPECT_EQ(Feed(u"aaa"), "end3x3 pass pass start3 ");
}

TEST_F(Aggregator, WhatTheProcessorAnswersOrThrowsComesBackUnchanged) {
    struct Thrown {};
    const auto process = [this](char16_t hash) {
        const CustomDetectionEvent event{{&hash, 1}, {}};
        return aggregator_->Process({}, ozra::anyptr_t(&event));
    };
    const auto fail = [] { return ozra::eAccessDenied; };
    const auto fling = []() -> ozra::result_t { throw Thrown{}; };
    inner_->onPass = fail;
    EXPECT_RESULT(process(u'-'), ozra::eAccessDenied);
    // Failed and thrown passes use up the allowance like any others. "a" is sent just twice here,
    // since a third would start an aggregation instead of reaching onPass.
    EXPECT_RESULT(process(u'a'), ozra::eAccessDenied);
    inner_->onPass = fling;
    EXPECT_THROW(process(u'-'), Thrown);
    EXPECT_THROW(process(u'a'), Thrown);
    inner_->onPass = [] { return ozra::sOk; };
    EXPECT_EQ(Feed(u""), "pass pass pass pass ");

    // The third event of a hash starts its aggregation.
    inner_->onStart = fail;
    EXPECT_EQ(Feed(u"bb"), "pass pass ");
    EXPECT_RESULT(process(u'b'), ozra::eAccessDenied);
    inner_->onStart = fling;
    // The leading start3 belongs to the "b" that was refused above, as the log had not been
    // collected since.
    EXPECT_EQ(Feed(u"cc"), "start3 pass pass ");
    EXPECT_THROW(process(u'c'), Thrown);
    EXPECT_EQ(Feed(u""), "start3 ");

    // The aggregations that started stay: their events are counted.
    EXPECT_EQ(Feed(u"bc"), "");
}

TEST_F(Aggregator, ASummaryThatFailsStillEndsItsAggregationAndOneCallEndsOnlyOne) {
    Feed(u"aaabbb");
    now_ += kResetInterval;
    inner_->onEnd = []() -> ozra::result_t { throw std::runtime_error("no summary"); };
    // Both aggregations are due, but one call ends one of them. The exception is traced and not
    // passed to the scheduler, which gets sFalse.
    EXPECT_RESULT(aggregator_->ProcessSchedule(0), ozra::sFalse);
    EXPECT_TRUE(Traced(TraceLevel::kError, "no summary"));
    EXPECT_EQ(Feed(u""), "end3x1 ");
    inner_->onEnd = [] { return ozra::eUnexpected; };
    EXPECT_RESULT(aggregator_->ProcessSchedule(0), ozra::sFalse);
    // Both hashes pass again, so neither a throw nor a failure code from onEnd keeps an
    // aggregation open.
    EXPECT_EQ(Feed(u"ab"), "end3x1 pass pass ");
}

TEST_F(Aggregator, AnAggregationThatCannotStartMutesNothing) {
    scheduler().AnswerWith(ozra::eNotReady);
    // The third "a" would start an aggregation, but with no schedule nothing would ever end it.
    // The event is passed on instead, so none is lost.
    EXPECT_EQ(Feed(u"aaaa"), "pass pass pass pass ");
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to set schedule"));

    scheduler().AnswerWith(ozra::sOk);
    // The same must hold when memory runs out during the start.
    allocator().FailRequest(1);
    EXPECT_EQ(Feed(u"bbbb"), "pass pass pass pass ");
    Get<host::StopNotifier>().Notify();
    // Stopping writes no summary, which shows that neither failed start left an aggregation
    // behind.
    EXPECT_EQ(Feed(u""), "");
}

struct RefusingStopNotifier : ozra::Implements<IGoingToStopNotifier> {
    ozra::result_t OZRA_CALL Register(IGoingToStopListener* /*listener*/) override { return ozra::eAccessDenied; }
    ozra::result_t OZRA_CALL Unregister(IGoingToStopListener* /*listener*/) override { return ozra::sOk; }
};

// Lacks IEventAggregationSource, so it could not be told of starts and ends.
struct PlainProcessor : ozra::Implements<ITaskEventProcessor> {
    ozra::result_t OZRA_CALL Process(const TaskDescriptor&, const ozra::anyptr_t&) override { return ozra::sOk; }
};

TEST_F(Aggregator, NoAggregatorIsMadeWithoutItsSourceOrTheStopNotifiersRegistration) {
    const auto create = [this](ITaskEventProcessor* inner) {
        // The empty key function does no harm, as no event is processed here.
        return ThrownResult([&] { CreateEventAggregator(&locator(), inner, {kPeriod, 2, kResetInterval, {}}, 3); });
    };
    EXPECT_RESULT(create(ozra::MakeObject<PlainProcessor>().get()), ozra::eExceptionWithoutResult);
    EXPECT_OK(create(inner_.get()));

    locator().Withhold(IGoingToStopNotifier::kIid);
    EXPECT_RESULT(create(inner_.get()), ozra::eNotFound);
    locator().Restore(IGoingToStopNotifier::kIid);
    Add<RefusingStopNotifier>();
    EXPECT_RESULT(create(inner_.get()), ozra::eAccessDenied);
}

// A summary is written while the aggregator's lock is held: an event of its hash that comes meanwhile waits for it,
// and is then counted anew.
TEST_F(Aggregator, AnEventWaitsForTheSummaryBeingWritten) {
    EXPECT_EQ(Feed(u"aaa"), "pass pass start3 ");
    now_ += kResetInterval;
    test::Counter ending;
    test::Gate gate;
    inner_->onEnd = [&] {
        ending.Raise();
        // Keeps the summary unfinished, and the lock held, until the test opens the gate.
        gate.Pass();
        return ozra::sOk;
    };
    std::future<ozra::result_t> summary =
        std::async(std::launch::async, [&] { return aggregator_->ProcessSchedule(0); });
    // The event may be sent only once the summary is known to be under way; otherwise it could get
    // the lock first and be counted in the old aggregation.
    ASSERT_TRUE(ending.Reaches(1));
    const CustomDetectionEvent event{u"a", {}};
    std::future<ozra::result_t> later =
        std::async(std::launch::async, [&] { return aggregator_->Process({}, ozra::anyptr_t(&event)); });
    // Far longer than an event takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // std::launch::async matters here: a deferred call would not have started, and wait_for would
    // answer deferred instead of timeout.
    EXPECT_EQ(later.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    gate.Open();
    for (std::future<ozra::result_t>* call : {&summary, &later}) {
        ASSERT_TRUE(Ready(*call));
        EXPECT_OK(call->get());
    }
    // Read after both calls have finished, since the log itself has no lock. The late event
    // passes, so it was not added to the summary's count of 1.
    EXPECT_EQ(Feed(u""), "end3x1 pass ");
}

TEST_F(Aggregator, StoppingEndsEveryAggregationAndLaterEventsPass) {
    Feed(u"aaaabbbbcccc");
    // Throws something not derived from std::exception. All three summaries are still attempted,
    // so one failure must not cut the stop short.
    inner_->onEnd = []() -> ozra::result_t { throw 1; };
    Get<host::StopNotifier>().Notify();
    EXPECT_EQ(Feed(u"aaaa"), "end3x2 end3x2 end3x2 pass pass pass pass ");
    EXPECT_TRUE(Traced(TraceLevel::kError, "Scheduler destroyed"));
}

using Bursts = SinkTest;

// Changes built here differ in their object alone, so different objects still share one rule.
FileChangeEvent ChangeOf(std::u16string_view object) {
    return {.severity = IntegritySeverity::kWarning,
            .description = u"what",
            .ruleName = u"rule",
            .detail = 9,
            .object = ozra::wstring_t(object)};
}

TEST_F(Bursts, TheTwentyFirstEqualDetectionStartsAnAggregation) {
    for (int i = 0; i < 40; ++i) {
        Publish(u"log_inspector", CustomDetectionEvent{u"a", u"details"});
    }
    const auto reports = Reports();
    // Of 40 detections 20 pass and the 21st yields the start report. The text sink gets just the
    // 20 that passed, and the summary below counts the other 20, the 21st included.
    ASSERT_EQ(reports.size(), 21U);
    ExpectReport(reports[19], {0xe3fc5087, 2807, 1, 58}, {Wide(24, u"a"), Wide(56, u"details")});
    ExpectReport(reports[20], {0x54b90848, 2808, 1, 58}, {Wide(24, u"a")});
    EXPECT_EQ(Get<host::TextMessageSink>().Take().size(), 20U);
    // The CRC-32 of the bytes 61 00, without inversions.
    EXPECT_EQ(Get<host::Scheduler>().PendingSchedules().at(0).cookie, 0x7ce65ae6U);

    Get<host::StopNotifier>().Notify();
    const auto summary = Reports();
    ExpectReport(summary.at(0), {0x6282e730, 2809, 1, 58}, {Wide(24, u"a"), U64(56, 20)});
    EXPECT_GE(At<uint64_t>(summary[0].record.get(), 64), start_);
    EXPECT_GE(At<uint64_t>(summary[0].record.get(), 72), At<uint64_t>(summary[0].record.get(), 64));
}

TEST_F(Bursts, TheResetIntervalComesFromTheEnvironment) {
    // The last row sets a good value that cannot be expanded.
    const struct {
        const char16_t* value;
        const char* hours;
        ozra::result_t expansion = ozra::sOk;
    } kCases[] = {
        {nullptr, "24"},
        {u"+7200", "2"},
        {u"abc", "24"},
        {u"9223372036854775807", "24"},
        {u"922337203685", "24"},
        {u"-90000000000", "24"},
        {u"+7200", "24", ozra::eAccessDenied},
    };
    for (const auto& [value, hours, expansion] : kCases) {
        SCOPED_TRACE(value ? ozra::text::ToUtf8(value).c_str() : "unset");
        if (value) {
            environment().Set(u"LogInspectorAgregationInterval", value);
        }
        environment().FailExpansions(expansion);
        // Without this, a line traced for an earlier row with the same hours could satisfy the
        // check.
        tracer().Clear();
        Create<IEventSink>(clsid::kEventSink);
        environment().FailExpansions(ozra::sOk);
        EXPECT_TRUE(Traced(TraceLevel::kFlow, std::string("Level: 0, Settings: [Period: 120 seconds; "
                                                          "MaxEventsCountInPeriod: 20; ResetInterval: ") +
                                                  hours + " hours]"));
    }
}

TEST_F(Bursts, ChangesAreFoldedByRuleFirstAndThenByObject) {
    for (int i = 0; i < 13; ++i) {
        Publish(u"file_integrity_monitor", ChangeOf(u"file"));
    }
    auto reports = Reports();
    // The rule's aggregation comes first and lets 10 changes through to the object's, which lets 5
    // through. Changes 1 to 5 are reported, the 6th starts the object's aggregation and the 11th
    // the rule's: 7 reports.
    ASSERT_EQ(reports.size(), 7U);
    ExpectReport(reports[5], {0xcf98e840, 2901, 3, 60}, {U32(24, 1), U32(28, 0), Wide(32, u""), Wide(64, u"file")});
    ExpectReport(reports[6], {0xcf98e840, 2901, 3, 60}, {U32(24, 1), U32(28, 1), Wide(32, u"what"), Wide(64, u"")});

    Get<host::StopNotifier>().Notify();
    reports = Reports();
    ASSERT_EQ(reports.size(), 2U);
    // The object's summary counts changes 6 to 10, which is 5, and the rule's counts 11 to 13,
    // which is 3. With the 5 that passed, that accounts for all 13.
    ExpectReport(reports[0], {0x9f66521d, 2902, 3, 60},
                 {U32(24, 1), Wide(28, u"what"), Wide(60, u"s1;s2"), Wide(92, u"file"), U32(124, 9), U64(128, 5)});
    ExpectReport(reports[1], {0x9f66521d, 2902, 3, 60}, {Wide(92, u""), U64(128, 3)});
    EXPECT_EQ(Get<host::FileChangeSink>().Take().size(), 7U);
}

// The file integrity monitor answers the end of an aggregation that it cannot report with a code, where the
// aggregator would trace a throw under its own name.
TEST_F(Bursts, AChangeSummaryThatCannotBeWrittenIsAnsweredWithItsCode) {
    for (int i = 0; i < 6; ++i) {
        Publish(u"file_integrity_monitor", ChangeOf(u"file"));
    }
    ASSERT_EQ(Reports().size(), 6U);
    tracer().Clear();
    Get<host::ReportWriter>().AnswerWith(ozra::eOutOfSpace);
    Get<host::StopNotifier>().Notify();
    Get<host::ReportWriter>().AnswerWith(ozra::sOk);
    EXPECT_THAT(Reports(), IsEmpty());
    EXPECT_TRUE(Traced(TraceLevel::kError, "[product::FileIntegrityMonitorEventProcessor::OnAggregationEnd] "));
    EXPECT_FALSE(Traced(TraceLevel::kError, "EventAggregator::"));

    const auto source =
        ozra::query_interface_cast<IEventAggregationSource>(CreateFileIntegrityMonitorEventProcessor(&locator()).get());
    ozra::result_t answer = ozra::sOk;
    // A record with nothing filled in must also come back as a failure code, not as an exception.
    EXPECT_NO_THROW(answer = source->OnAggregationEnd({}, 0));
    EXPECT_TRUE(ozra::Failed(answer));
}

TEST_F(Bursts, FromSeveralThreadsEveryEventIsPassedOnOrCountedInExactlyOneSummary) {
    constexpr uint64_t kThreads = 4;
    constexpr uint64_t kEventsEach = 1000;
    // Detections are due at once, so that their aggregations start and end all through the burst.
    environment().Set(u"LogInspectorAgregationInterval", u"-5");
    tracer().SetLevel(TraceLevel::kError);
    // The interval is read while a sink is being created, so the variable has to be set before
    // this.
    Sink();

    std::jthread scheduler([this](const std::stop_token& stop) {
        for (; !stop.stop_requested(); ::Sleep(1)) {
            // Runs alongside the publishers, so summaries compete with arriving events. Any answer
            // but sOk, even sFalse, fails the test.
            EXPECT_THAT(Get<host::Scheduler>().RunDue(ozra::datetime::Now()), testing::Each(ozra::sOk));
        }
    });
    std::vector<std::jthread> publishers;
    for (uint64_t thread = 0; thread < kThreads; ++thread) {
        publishers.emplace_back([this] {
            for (uint64_t i = 0; i < kEventsEach; ++i) {
                const char16_t* text = i % 2 == 0 ? u"even" : u"odd";
                Publish(u"log_inspector", CustomDetectionEvent{text, {}});
                Publish(u"file_integrity_monitor", ChangeOf(text));
            }
        });
    }
    // Destroying a jthread joins it, so all events are in after this line. Assigning an empty
    // jthread then stops and joins the scheduler thread. Only then does the notifier end what is
    // still open; an earlier stop would let the remaining events pass unfolded.
    publishers.clear();
    scheduler = {};
    Get<host::StopNotifier>().Notify();

    std::map<enNotifyIds, uint64_t> reports;
    uint64_t countedDetections = 0;
    uint64_t countedChanges = 0;
    for (const auto& report : Reports()) {
        ++reports[report.Header().eventId];
        if (report.SerId() == LogInspectorAggregationEndReport::kSerId) {
            countedDetections += report.As<LogInspectorAggregationEndReport>().totals.count;
        } else if (report.SerId() == FileChangeAggregationEndReport::kSerId) {
            countedChanges += report.As<FileChangeAggregationEndReport>().totals.count;
        }
    }
    // Guards against a run in which nothing was folded, where the sums below would hold without
    // testing anything.
    EXPECT_GT(countedDetections, 0U);
    EXPECT_GT(countedChanges, 0U);
    // Each kind must add up to 4 * 1000 = 4000: a lost event would make the sum smaller, one both
    // passed and counted would make it larger.
    EXPECT_EQ(reports[eNotify_LogInspector_DetectedCustom] + countedDetections, kThreads * kEventsEach);
    EXPECT_EQ(reports[eNotify_FileIntegrityMonitor_FileChanged] + countedChanges, kThreads * kEventsEach);
    EXPECT_EQ(reports[eNotify_LogInspector_DetectedCustomAgregationStart],
              reports[eNotify_LogInspector_DetectedCustomAgregationEnd]);
    EXPECT_EQ(reports[eNotify_FileIntegrityMonitor_AggregationStart],
              reports[eNotify_FileIntegrityMonitor_AggregationEnd]);
    // Tracing was limited to errors above, so an empty trace means that none occurred on any
    // thread.
    EXPECT_EQ(tracer().Text(), "");
}

}  // namespace
}  // namespace test
