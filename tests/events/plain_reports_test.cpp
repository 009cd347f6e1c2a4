/*
 * Publishes task events under a task type's name and checks what comes out at the other end:
 * report records with their headers and fields, notification options, text messages, restart
 * requests and traces. Reports() and the Take() calls hand over what has gathered since the last
 * call, so one test can publish several events in turn and look at each alone. One table-driven
 * test goes round the sink and calls the processors directly, because that is where a returned
 * code can be told from an exception.
 */
#include "events/processors/processors.h"
#include "host/events/process_monitor.h"
#include "host/localization/localization.h"
#include "product/events/edr_connector.h"
#include "product/events/relays.h"
#include "tests/events/sink_test.h"

namespace test {
namespace {

using PlainReports = SinkTest;

/// `head` and then zeros.
std::u16string HexDigits(std::u16string head, size_t digits) {
    // The resize pads at the end, which mirrors a digest whose remaining bytes are zero: {0xab, 1}
    // in 16 bytes reads as ab01 and 28 zeros. A head longer than `digits` would be cut.
    head.resize(digits, u'0');
    return head;
}

// The record carries two pairs of digests. Those of the application stand at 244 and 276, the
// short one first; those of the document stand at 308 and 340, the long one first. The distinct
// bytes ab, cd, 05 and 06 make a swap visible.
TEST_F(PlainReports, ABlockedDocumentIsReportedWithItsApplication) {
    OpenDocumentBlockedEvent event;
    // Designated initialisers reach only members of the type itself, so the inherited part is
    // built as a PreventionEvent and assigned through a reference to the base. The document's
    // fields are left alone by this and are filled afterwards.
    static_cast<PreventionEvent&>(event) = {.processId = 77,
                                            .path = u"C:\\bin\\app.exe",
                                            .digest16 = {0xab, 1},
                                            .digest32 = {0xcd, 2},
                                            .name = u"App",
                                            .user = u"eve",
                                            .flags = {3, 4}};
    event.documentPath = u"D:\\a.doc";
    event.documentDigest16 = {5};
    event.documentDigest32 = {6};
    Publish(u"app_ctrl.prevention.AnvilPreventionTask", event);

    const auto reports = Reports();
    ExpectReport(reports.at(0), {0x2680c41a, 2553, 1, 61},
                 {Wide(24, u"eve"), U32(56, 1), Wide(60, u"App"), Wide(92, u"C:\\bin"), U64(124, 0), U64(132, 0),
                  U32(144, 77), Wide(148, u"C:\\bin\\app.exe"), Wide(180, u"app.exe"), Wide(212, u"App"),
                  Wide(244, HexDigits(u"ab01", 32)), Wide(276, HexDigits(u"cd02", 64)), Wide(308, HexDigits(u"06", 64)),
                  Wide(340, HexDigits(u"05", 32)), Wide(372, u"D:\\a.doc"), U8(404, 3), U8(405, 4)});
    // Options appear once a targeted-attack feature is installed, and none is here.
    EXPECT_FALSE(reports[0].options);
}

// The last number of the header follows the task type: 55 for PreventionTask, 59 for
// TundraPreventionTask and, in the test above, 61 for AnvilPreventionTask.
TEST_F(PlainReports, PreventionIdsFollowTheKindAndTheMode) {
    const struct {
        ozra::serid_t event, report;
        uint32_t blocked, audited, notBlocked;
    } kKinds[] = {{0x81d1f256, 0x90d38276, 2551, 2552, 2561},
                  {0x81f532df, 0x2680c41a, 2553, 2554, 2562},
                  {0x722fe262, 0x48a69ba2, 2559, 2560, 2563}};
    for (const auto& kind : kKinds) {
        DocumentPreventionEvent event;
        // The name stays empty, so the file name b.exe stands in for it at 60, while the field at
        // 212 remains empty. The forward slash also shows that it separates folder from file.
        event.path = u"a/b.exe";
        // One and the same object is published under three type ids; the id, not the C++ type,
        // selects the record and the notification ids.
        PublishAny(u"app_ctrl.prevention.PreventionTask", {&event, kind.event});
        ExpectOneReport({kind.report, kind.blocked, 1, 55}, {Wide(60, u"b.exe"), Wide(92, u"a"), Wide(212, u"")});
        event.notBlocked = true;
        PublishAny(u"app_ctrl.prevention.TundraPreventionTask", {&event, kind.event});
        ExpectOneReport({kind.report, kind.notBlocked, 1, 59});
        // notBlocked is still set from the step before, so this also fixes the precedence: audit
        // mode wins, and the header's third number changes from 1 to 3.
        event.auditMode = true;
        PublishAny(u"app_ctrl.prevention.PreventionTask", {&event, kind.event});
        ExpectOneReport({kind.report, kind.audited, 3, 55});
    }
}

TEST_F(PlainReports, WithATargetedAttackFeatureTheEventDictatesTheBalloon) {
    StartProcessBlockedEvent event;
    event.flags = {3, 4};
    // Either feature is enough, since each round replaces the installed list with a single one.
    for (const char* feature : {"AntiAPTFeature", "StandaloneTundraFeature"}) {
        Get<host::Features>().installed = {feature};
        // Flipping the balloon between the rounds has both of its values tried, so an option that
        // ignored the event would fail in one of them.
        event.balloon = !event.balloon;
        Publish(u"app_ctrl.prevention.PreventionTask", event);
        const auto reports = Reports();
        ExpectReport(reports.at(0), {0x90d38276, 2551, 1, 55}, {U8(308, 3), U8(309, 4)});
        // 0x101 read as 16 bits covers two neighbouring bytes, both 1; the balloon is the byte
        // after them.
        ExpectFields(&reports[0].options.value(), {U16(0, 0x101), U8(2, event.balloon), U16(4, 2)});
        // The notifier is asked with the same three numbers that the report's header holds after
        // its record id.
        ExpectFields(&Get<host::EventNotifier>().Take().at(0), {U32(0, 2551), U32(4, 1), U32(8, 55)});
    }
}

TEST_F(PlainReports, AQuarantineWritesItsSuccessThenItsDeletionThenAsksForTheRestart) {
    // The initiator picks the family of records: 0 gives 2555 to 2558 under 55, 1 gives 2602 to
    // 2605 under 20. A deletion adds a second report, and which one depends on whether a restart
    // is needed. The first row shows that a needed restart without a deletion adds no report.
    const struct {
        uint32_t initiator;
        bool deleted, needsRestart;
        std::vector<Header> reports;
    } kCases[] = {
        {0, false, true, {{0x0b02a186, 2555, 4, 55}}},
        {0, true, false, {{0x0b02a186, 2555, 4, 55}, {0x8f2f95af, 2557, 4, 55}}},
        {0, true, true, {{0x0b02a186, 2555, 4, 55}, {0x2441c57f, 2558, 3, 55}}},
        {1, true, false, {{0x1c389bea, 2602, 4, 20}, {0x02abba31, 2604, 4, 20}}},
        {1, true, true, {{0x1c389bea, 2602, 4, 20}, {0xebe90824, 2605, 3, 20}}},
        {2, true, false, {}},
    };
    for (const auto& row : kCases) {
        Publish(u"xdr_response_task_type_quarantine_file",
                QuarantineSuccessEvent{QuarantineInitiator{row.initiator},
                                       {"C:\\\xc3\xbc", Digest16{0xfe}, std::nullopt},
                                       row.deleted,
                                       row.needsRestart,
                                       {8, u"why"}});
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), row.reports.size());
        for (size_t i = 0; i < reports.size(); ++i) {
            ExpectReport(reports[i], row.reports[i],
                         {Wide(24, u"C:\\\u00fc"), Wide(56, HexDigits(u"fe", 32)), Wide(88, u""), Wide(120, u"why"),
                          U32(152, 8), Wide(156, u"The t\u00e4sk")});
            // The options go with a file that was not deleted; once it was, neither of the two
            // reports carries any.
            EXPECT_EQ(reports[i].options.has_value(), !row.deleted);
        }
        // The bool serves as the count of a filled vector: one expected request when a restart is
        // needed, none otherwise. That holds for the first row too, where nothing was deleted.
        EXPECT_EQ(Get<host::RebootRequests>().Take(), std::vector(row.needsRestart, std::pair(2U, 0U)));
    }
    EXPECT_TRUE(Traced(TraceLevel::kError, "Invalid InitiatorType: 2"));
}

TEST_F(PlainReports, AFailedQuarantineCarriesItsResult) {
    QuarantineFailureEvent event;
    event.object.digest32 = Digest32{1};
    // This code is replaced on its way into the record, 0x80000066 becoming 0xad830001, while
    // 0x80000045 below arrives unchanged.
    event.result = 0x80000066;
    Publish(u"xdr_response_task_type_get_file", event);
    const auto reports = Reports();
    ExpectReport(reports.at(0), {0x5b7deed9, 2556, 1, 55}, {Wide(88, HexDigits(u"01", 64)), U32(192, 0xad830001)});
    ExpectFields(&reports[0].options.value(), {U32(0, 0), U16(4, 1)});

    event.initiator = QuarantineInitiator::kSandbox;
    event.result = 0x80000045;
    Publish(u"xdr_response_task_type_get_file", event);
    ExpectOneReport({0xaa6a0287, 2603, 1, 20}, {U32(192, 0x80000045)});
}

TEST_F(PlainReports, EachPredefinedDetectionHasItsRecordAndItsLocalizedText) {
    // Of the kinds published below only the one at index 2 gets a text, so exactly one message may
    // reach the text sink at the end.
    Get<host::Localization>().SetText(u"report\\event_id", u"eNotify_LogInspector_DetectedNewServiceInstalled",
                                      u"Neuer Dienst \u00e4");
    const std::pair<ozra::serid_t, ozra::serid_t> kDetections[] = {
        {0x5135618e, 0x054c21f0}, {0xadbd8890, 0xcbe2b748}, {0x2af3d607, 0x9c956fc6}, {0x4e379af9, 0xd94431b7},
        {0x457f0f78, 0x5fb63143}, {0x0fbb7487, 0x7935f9c1}, {0x7a98f849, 0xa1f1c14f}};
    // The event holds nothing but its text. The type id that PublishAny adds tells the kinds
    // apart, and the index in the table gives both the notification id, 2800 + i, and the number
    // at offset 56.
    const LogInspectorEvent event{u"seen"};
    for (uint32_t i = 0; i < std::size(kDetections); ++i) {
        PublishAny(u"log_inspector", {&event, kDetections[i].first});
        ExpectOneReport({kDetections[i].second, 2800 + i, 1, 58}, {Wide(24, u"seen"), U32(56, i)});
    }
    // This kind lies outside the row of consecutive ids: after 2806 for the last of the seven it
    // goes straight to 2810.
    PublishAny(u"log_inspector", {&event, 0x26a93e6b});
    ExpectOneReport({0x86d8837e, 2810, 1, 58}, {Wide(24, u"seen")});

    // The others have no text, which costs them only this.
    EXPECT_THAT(Get<host::TextMessageSink>().Take(), ElementsAre("Neuer Dienst \xc3\xa4"));
    EXPECT_TRUE(Traced(TraceLevel::kFlow, R"(serid =  BruteForceEvent (0x5135618e); data = {"text":"seen"})"));
}

TEST_F(PlainReports, ARefusedReportIsTracedAndGoesNoFurther) {
    // The text message comes after the report, so a writer that refuses must leave the text sink
    // empty as well.
    Get<host::ReportWriter>().AnswerWith(ozra::eOutOfSpace);
    Publish(u"log_inspector", CustomDetectionEvent{u"a", u"b"});
    EXPECT_TRUE(Traced(TraceLevel::kError, "[product::LogInspectorEventProcessor::ProcessEvent] "));
    EXPECT_THAT(Get<host::TextMessageSink>().Take(), IsEmpty());
}

// The sink drops what a processor answers and traces what it throws, so each processor is asked here, with a service
// of its own that fails.
TEST_F(PlainReports, EachProcessorFailsWithAServiceThatFailsAndKeepsWhatItHadWritten) {
    // A distinctive code: where a row expects it back, the service's own answer was passed on and
    // not replaced by some general failure.
    constexpr ozra::result_t kRefusal = ozra::eOutOfSpace;
    // Both helpers return a switch that turns the failure on with true and off with false. This
    // one keeps the service and makes it answer with an error; the next takes the service away
    // from the locator.
    const auto refuse = [](auto& service) {
        return [&service](bool fails) { service.AnswerWith(fails ? kRefusal : ozra::sOk); };
    };
    const auto withhold = [this](ozra::iid_t iid) {
        return [this, iid](bool fails) { fails ? locator().Withhold(iid) : locator().Restore(iid); };
    };
    Get<host::ProcessMonitor>().AddProcess({.pid = 1, .uniqueId = 3, .sid = SidOf(ozra::PrincipalKind::kLocalService)});
    // The table below stores pointers to these events, so they have to live until its loop has
    // ended.
    const StartProcessBlockedEvent blocked;
    const QuarantineSuccessEvent quarantined{
        QuarantineInitiator{0}, {"C:\\a", Digest16{}, std::nullopt}, true, true, {}};
    const CustomDetectionEvent detection{u"a", u"b"};
    const ConnectorConnectedEvent connected{"host"};
    const ConnectorStateNotice stateNotice;
    const FileChangeEvent change{IntegritySeverity::kWarning, u"what", u"rule", 0, 0, 0, u"file", {}, {}};
    const YaraScanStatusEvent scan{{}, 6};
    const webav::ObjectDetectEvent detect{webav::SubKind{0}, 0, 1, u"url", u"more"};
    const FirewallEvent firewall;
    const ComplaintEvent complaint{3, u"page", u"please"};
    const UnreadEvent notice;
    const CasbServiceEvent cloudService{{2, 9, 1, 2}, 9, 1};
    const struct {
        const char16_t* taskType;
        CreateProcessorFunction* create;
        ozra::anyptr_t event;
        // Called with true before the event is processed and with false after it. A row must undo
        // its own failure, or the following rows would run into it.
        std::function<void(bool)> fail;
        ozra::result_t code;
        // Tells an exception that left Process from a code that it returned, as both end up in the
        // same result.
        bool thrown;
        size_t kept;  ///< Reports and messages that stay written.
    } kCases[] = {
        {u"app_ctrl.prevention.PreventionTask", CreatePreventionEventProcessor, ozra::anyptr_t(&blocked),
         refuse(Get<host::ReportWriter>()), kRefusal, false, 0},
        // Without knowing the features, the processor cannot tell which way to write.
        {u"app_ctrl.prevention.PreventionTask", CreatePreventionEventProcessor, ozra::anyptr_t(&blocked),
         refuse(Get<host::Features>()), kRefusal, false, 0},
        {u"app_ctrl.prevention.PreventionTask", CreatePreventionEventProcessor, ozra::anyptr_t(&blocked),
         withhold(IFeatureQuery::kIid), ozra::eNotFound, false, 0},
        // A record whose descriptor cannot be found cannot be written.
        {u"app_ctrl.prevention.PreventionTask", CreatePreventionEventProcessor, ozra::anyptr_t(&blocked),
         [withholdProvider = withhold(ozra::IMetaInfoProvider::kIid),
          withholdFallback = withhold(ozra::IMetaInfoProviderFallback::kIid)](bool fails) {
             // The row needs both providers gone at the same time, so one function drives the two
             // switches.
             withholdProvider(fails);
             withholdFallback(fails);
         },
         ozra::eNotFound, false, 0},
        // The options are asked for only with the targeted-attack feature.
        {u"app_ctrl.prevention.PreventionTask", CreatePreventionEventProcessor, ozra::anyptr_t(&blocked),
         [&, notifier = refuse(Get<host::EventNotifier>())](bool fails) {
             // This runs for true and for false, so the feature stays installed for the rows that
             // follow.
             Get<host::Features>().installed = {"AntiAPTFeature"};
             notifier(fails);
         },
         kRefusal, false, 0},
        {u"xdr_response_task_type_quarantine_file", CreateQuarantineEventProcessor, ozra::anyptr_t(&quarantined),
         refuse(Get<host::ReportWriter>()), kRefusal, false, 0},
        // The record names its task's description, and none is written without it.
        {u"xdr_response_task_type_quarantine_file", CreateQuarantineEventProcessor, ozra::anyptr_t(&quarantined),
         [this](bool fails) {
             // The key is the task name that is handed to Process in the loop below.
             auto& unreadable = tessel().taskManager().profile("task").unreadable;
             if (fails) {
                 unreadable["description"] = kRefusal;
             } else {
                 unreadable.erase("description");
             }
         },
         kRefusal, false, 0},
        // The success and the deletion are written before the restart is asked for.
        {u"xdr_response_task_type_quarantine_file", CreateQuarantineEventProcessor, ozra::anyptr_t(&quarantined),
         withhold(IRebootRequestService::kIid), ozra::eNotFound, false, 2},
        {u"log_inspector", CreateLogInspectorEventProcessor, ozra::anyptr_t(&detection),
         refuse(Get<host::ReportWriter>()), kRefusal, true, 0},
        {u"log_inspector", CreateLogInspectorEventProcessor, ozra::anyptr_t(&detection),
         withhold(ITextMessageSink::kIid), ozra::eNotFound, true, 1},
        {u"xdr_tundra_connector", CreateEdrTundraEventProcessor, ozra::anyptr_t(&connected),
         refuse(Get<host::ReportWriter>()), kRefusal, true, 0},
        // Only the state notice answers what it throws.
        {u"xdr_tundra_connector", CreateEdrTundraEventProcessor, ozra::anyptr_t(&stateNotice),
         withhold(product::IStateRelayEvents::kIid), ozra::eNotFound, false, 0},
        {u"file_integrity_monitor", CreateFileIntegrityMonitorEventProcessor, ozra::anyptr_t(&change),
         refuse(Get<host::ReportWriter>()), kRefusal, true, 0},
        {u"tundra_yara_scan_task_type", CreateYaraEventProcessor, ozra::anyptr_t(&scan),
         refuse(Get<host::YaraScanResultSink>()), kRefusal, false, 0},
        // What the code service and the firewall's summary answer is not looked at.
        {u"httpscan", CreateWebAVEventProcessor, ozra::anyptr_t(&detect), refuse(Get<host::DetectCodeSink>()),
         ozra::sOk, false, 1},
        {u"firewall", CreateFirewallEventProcessor, ozra::anyptr_t(&firewall),
         refuse(Get<host::FirewallConnectionSink>()), ozra::sOk, false, 1},
        {u"webctl", CreateWebControlEventProcessor, ozra::anyptr_t(&complaint), refuse(Get<host::ComplaintReporter>()),
         kRefusal, false, 0},
        {u"cloudctl",
         CreateCasbEventProcessor,
         {&notice, CasbSecondNotice::kSerId},
         refuse(Get<host::CasbEventListener>()),
         kRefusal,
         false,
         0},
        // Only an id that the names do not know is named by its number; a failure of the names fails the event.
        {u"cloudctl", CreateCasbEventProcessor, ozra::anyptr_t(&cloudService), refuse(Get<host::CloudServiceNames>()),
         kRefusal, false, 0},
        // The listener hears of a service after its report is sent.
        {u"cloudctl", CreateCasbEventProcessor, ozra::anyptr_t(&cloudService), refuse(Get<host::CasbEventListener>()),
         kRefusal, false, 1},
    };
    for (const auto& [taskType, create, event, fail, code, thrown, kept] : kCases) {
        SCOPED_TRACE(testing::Message() << ozra::text::ToUtf8(taskType).c_str() << " " << std::hex << event.serId);
        // The processor is created before the failure is turned on, so the failure hits Process
        // and not the construction.
        const ozra::intrusive_ptr<ITaskEventProcessor> processor = create(&locator());
        fail(true);
        bool threw = false;
        // Both outcomes are reduced to one code: a returned result is taken as it is, and an
        // exception is turned into a result while it is still being handled.
        const ozra::result_t answer = [&] {
            try {
                return processor->Process({u"task", ozra::wstring_t(taskType), 7}, event);
            } catch (...) {
                threw = true;
                return ozra::ManageException(nullptr);
            }
        }();
        fail(false);
        EXPECT_RESULT(answer, code);
        EXPECT_EQ(threw, thrown);
        // Counting also empties both stores, so the next row starts from zero. The two connector,
        // firewall or cloud rows that keep something show that earlier output is not rolled back.
        EXPECT_EQ(Reports().size() + Messages().size(), kept);
    }
}

// The connector sends the reason of a failure as its number.
static_assert(static_cast<uint32_t>(ConnectorFailedEvent::Reason::kConnection) == 0 &&
              static_cast<uint32_t>(ConnectorFailedEvent::Reason::kServerCertificate) == 1 &&
              static_cast<uint32_t>(ConnectorFailedEvent::Reason::kAgentCertificate) == 2);

TEST_F(PlainReports, ConnectorOutcomes) {
    using Reason = ConnectorFailedEvent::Reason;
    constexpr const char16_t* kTask = u"xdr_tundra_connector";
    // The host is UTF-8 in the event, c3 b6, and the single unit 00f6 in the report.
    Publish(kTask, ConnectorConnectedEvent{"h\xc3\xb6st"});
    ExpectOneReport({0x07d27005, 2853, 4, 59}, {Wide(24, u"h\u00f6st")});
    // A failure without a host is still reported, with an empty text in its place.
    Publish(kTask, ConnectorFailedEvent{Reason::kConnection, std::nullopt});
    ExpectOneReport({0xe179f8dd, 2850, 1, 59}, {Wide(24, u"")});
    Publish(kTask, ConnectorFailedEvent{Reason::kServerCertificate, "s"});
    ExpectOneReport({0xf04f3d47, 2851, 1, 59}, {Wide(24, u"s")});
    Publish(kTask, ConnectorFailedEvent{Reason::kAgentCertificate, "a"});
    ExpectOneReport({0x69e2a7c0, 2852, 1, 59}, {Wide(24, u"a"), U32(56, 0)});
    // A different event ends in the same record and id as reason 2. The number at 56 keeps them
    // apart: 0 after a failed connection, 1 taken from this event.
    Publish(kTask, AgentCertificateEvent{1});
    ExpectOneReport({0x69e2a7c0, 2852, 1, 59}, {Wide(24, u""), U32(56, 1)});

    // Three inputs that yield no report: a reason after the last known one, a certificate state of
    // 2, and a byte that is not valid UTF-8.
    Publish(kTask, ConnectorFailedEvent{Reason{3}, "a"});
    Publish(kTask, AgentCertificateEvent{2});
    Publish(kTask, ConnectorConnectedEvent{"\xff"});
    EXPECT_THAT(Reports(), IsEmpty());
    EXPECT_TRUE(Traced(TraceLevel::kError, "Unknown fail reason0x00000003"));
}

TEST_F(PlainReports, AFileChangeIsSummarisedAndReportedWithItsRulesScopes) {
    // The text mixes lone surrogates, d800 and dc00, with the valid pair d83d de00. The report
    // keeps the units untouched, while the UTF-8 summary turns each lone one into U+FFFD and the
    // pair into U+1F600.
    const std::u16string object = {u'a', 0xd800, u'b', 0xd83d, 0xde00, 0xdc00};
    FileChangeEvent event{IntegritySeverity::kCritical, u"what", u"rule", 9, 0, 0x100000002,
                          ozra::wstring_t(object),      {16},    {32}};
    Publish(u"file_integrity_monitor", event);
    ExpectOneReport({0xe7fe5ae6, 2900, 1, 60},
                    {U32(24, 2), U32(28, 9), Wide(32, u"what"), Wide(64, u"s1;s2"), Wide(96, object)});
    const FileChangeInfo summary = Get<host::FileChangeSink>().Take().at(0);
    EXPECT_EQ(summary.object, "a\uFFFDb\U0001F600\uFFFD");
    // The digests change places on the way: the event gives 16 and then 32, the summary holds 32
    // at offset 32 and 16 at 64. The last value needs more than 32 bits, so a narrowed field would
    // read 2.
    ExpectFields(&summary, {U8(32, 32), U8(64, 16), U8(80, 1), U32(84, 0), U64(88, 0x100000002)});

    // A missing summary sink must not cost the report.
    locator().Withhold(IFileChangeSink::kIid);
    Publish(u"file_integrity_monitor", event);
    EXPECT_EQ(Reports().size(), 1U);

    // One past the highest severity used here, and no report is written.
    event.severity = IntegritySeverity{3};
    Publish(u"file_integrity_monitor", event);
    // The severity is made valid again, so that the name alone is to blame: Rule differs from rule
    // in case and finds no match.
    event.severity = IntegritySeverity::kInfo;
    event.ruleName = u"Rule";
    Publish(u"file_integrity_monitor", event);
    EXPECT_THAT(Reports(), IsEmpty());
}

TEST_F(PlainReports, MissingObjectsAreListedSecondListFirst) {
    // Lists {a, b} and {c} give c;a;b, in the order of the lists and not sorted.
    Publish(u"file_integrity_monitor", ObjectsNotFoundEvent{u"rule", u"gone", {}, {u"a", u"b"}, {u"c"}});
    ExpectOneReport({0xf3da422c, 2903, 4, 60}, {Wide(24, u"gone"), Wide(56, u"s1;s2"), Wide(88, u"c;a;b")});
}

TEST_F(PlainReports, YaraEventsBecomeScanResults) {
    const auto publish = [this](const auto& event, const std::vector<Field>& fields) {
        Publish(u"tundra_yara_scan_task_type", event);
        ExpectFields(&Get<host::YaraScanResultSink>().Take().at(0), fields);
    };
    // The rule with an empty name is skipped and leaves no separator behind: three entries become
    // "r1; r2". The first number tells the four events apart, from 0 to 3.
    publish(YaraPrimaryMatchEvent{{u"file", {{u"", u"x", {}}, {u"r1", u"x", {}}, {u"r2", u"x", {}}}}},
            {U32(0, 0), Wide(4, u"file"), Wide(36, u"r1; r2"), U32(68, 0)});
    publish(YaraSecondaryMatchEvent{{u"memory", {}}}, {U32(0, 1), Wide(4, u"memory"), Wide(36, u"")});
    publish(YaraObjectStatusEvent{u"file", 5}, {U32(0, 2), Wide(4, u"file"), U32(68, 5)});
    publish(YaraScanStatusEvent{{1, 2, 3, 4}, 6}, {U32(0, 3), Wide(4, u""), U32(68, 6)});
}

}  // namespace
}  // namespace test
