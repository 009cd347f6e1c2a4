/*
 * Checks how events published to the sink come out as Tessel messages, and which of them also
 * reach the host's sinks, listeners or reports. A test typically publishes an event under a task
 * type, takes the one message that follows and compares its fields by offset. The sink hides a
 * processor's answer, so tests of result codes create the processor themselves and call Process.
 * Taking messages empties the host's queue, while a refusal or a withheld interface lasts until
 * the test undoes it, so the steps within a test depend on their order.
 */
#include <set>

#include "events/converters/account_names.h"
#include "events/processors/processors.h"
#include "host/storage/memory_storage.h"
#include "product/events/anti_apt.h"
#include "product/events/app_control.h"
#include "product/events/hips.h"
#include "product/events/mac_spoofing.h"
#include "product/events/updater.h"
#include "product/events/wipe.h"
#include "tests/events/sink_test.h"

namespace test {
namespace {

using namespace product::webav;
using TesselReports = SinkTest;

// Needs more than 32 bits, so a field that keeps just the low word shows 6 instead.
constexpr uint64_t kProcess = 0x500000006;
constexpr IPv4Address kV4 = {0x0a000001};
constexpr IPv6Address kV6 = {1, 0xfe80000000000000};

/// An event for a processor, and the code with which the processor answers it.
struct ProcessorCase {
    const char* name;
    CreateProcessorFunction* create;
    // Points to an event that the test owns, so that event has to outlive the table.
    ozra::anyptr_t event;
    ozra::result_t code;
};

// Views the vector inside the record without a copy. The caller has to name the element type that
// the record holds there, as the cast checks nothing, and must keep the record as long as the
// reference.
template <class T>
const TesselVector<T>& VectorAt(const TesselRecordPtr& record, size_t offset) {
    return *reinterpret_cast<const TesselVector<T>*>(reinterpret_cast<const char*>(record.get()) + offset);
}

// Fills the ids report with values that are easy to follow. The protocol 0x106 does not fit into a
// byte, so the report has 6 at offset 92, and the empty address in the middle shows that a gap
// keeps its place in the list.
IdsEvent MakeAttack() {
    return {.mode = 1,
            .outcome = IdsEvent::Outcome::kSecond,
            .protocol = 0x106,
            .value = 5,
            .address = kV6,
            .attackName = "scan",
            .firstPort = 80,
            .furtherAddresses = {kV4, {}, kV6},
            .secondPort = 81,
            .mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}};
}

TEST_F(TesselReports, Ids) {
    IdsEvent event = MakeAttack();
    Publish(u"ids", event);
    // The hardware address is read as two little-endian words: the bytes 00 1a 2b 3c give
    // 0x3c2b1a00 at 176, and 4d 5e give 0x5e4d at 180.
    const auto record = ExpectOneMessage(
        {0xee4f7000, 0x10f87d4c, 33},
        {U64(8, UINT64_MAX), U32(16, -1),        Text(28, u"ids"),     U32(56, 0x10003),  U32(60, 33),
         U32(64, 50),        U32(68, 1),         U64(72, 0),           Text(80, u"scan"), U8(92, 6),
         U32(96, 0),         U16(100, 80),       U32(108, -1),         U32(120, 6),       U32(124, 0),
         U64(136, kV6.low),  U64(144, kV6.high), U32(176, 0x3c2b1a00), U32(180, 0x5e4d),  U32(184, 6),
         U32(196, 1),        U32(200, 0),        U32(204, 0),          U16(220, 81),      U32(224, 1)});
    const auto& addresses = VectorAt<NetworkAddressRecord>(record, 208);
    ASSERT_EQ(addresses.size(), 3U);
    // One entry takes 56 bytes, so the kinds of the three addresses lie at 8, 64 and 120: 4, then
    // 0 for the empty one, then 6.
    ExpectFields(addresses.data(), {U32(8, 4), U32(12, kV4.value), U32(56 + 8, 0), U32(112 + 8, 6)});
    // The event's main address also goes to the host's address sink. Taking it here leaves that
    // sink empty for the checks below.
    EXPECT_EQ(Get<host::IdsAddressSink>().Take().at(0).value().address, kV6);
    EXPECT_TRUE(Traced(TraceLevel::kFlow, ": mac = : 5e4d3c2b1a0"));

    event.outcome = IdsEvent::Outcome{4};
    Publish(u"ids", event);
    EXPECT_THAT(Messages(), IsEmpty());
    RefuseMessages(0x800000c5);
    // With the send refused, the address must not reach the address sink either.
    Publish(u"ids", MakeAttack());
    EXPECT_TRUE(Traced(TraceLevel::kError, "0x8000004c"));
    EXPECT_THAT(Get<host::IdsAddressSink>().Take(), IsEmpty());
    // Drops the refused message, which the host has kept; otherwise the count below would be 2.
    Messages();

    // The address sink is the host's option: the report goes without it.
    RefuseMessages(ozra::sOk);
    // Withheld before a separate processor is created, so that this processor cannot have got hold
    // of the sink earlier.
    locator().Withhold(IIdsAddressSink::kIid);
    event = MakeAttack();
    EXPECT_OK(CreateIdsEventProcessor(&locator())->Process({u"task", u"ids", 7}, ozra::anyptr_t(&event)));
    locator().Restore(IIdsAddressSink::kIid);
    EXPECT_EQ(Messages().size(), 1U);
    EXPECT_THAT(Get<host::IdsAddressSink>().Take(), IsEmpty());
}

TEST_F(TesselReports, EachIdsOutcomeSetsItsOwnFlagAndOnlyModeOneItsOwn) {
    // The last four columns are named after the offsets they are expected at. Outcome 1 sets 200,
    // outcome 2 sets 196 and outcome 3 sets 204, while 0 sets none of them. Mode 1 sets 224, and
    // the row with 0xffffffff shows that not just any non-zero mode does.
    const struct {
        uint32_t mode, outcome;
        uint32_t at196, at200, at204, at224;
    } kRows[] = {
        {0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 1}, {2, 2, 1, 0, 0, 0}, {3, 3, 0, 0, 1, 0}, {0xffffffff, 0, 0, 0, 0, 0},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(testing::Message() << row.mode << " " << row.outcome);
        IdsEvent event = MakeAttack();
        event.mode = row.mode;
        event.outcome = IdsEvent::Outcome{row.outcome};
        Publish(u"ids", event);
        ExpectOneMessage({0xee4f7000, 0x10f87d4c, 33},
                         {U32(196, row.at196), U32(200, row.at200), U32(204, row.at204), U32(224, row.at224)});
    }
    IdsEvent beyond = MakeAttack();
    beyond.outcome = IdsEvent::Outcome{4};
    Publish(u"ids", beyond);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TesselReports, ARefusedVectorGrowthFailsOnlyItsEvent) {
    // Makes the nth heap request fail, for n from 1 to the given count, and then publishes once
    // more undisturbed. A count that is too high shows by itself, because a request that never
    // comes leaves no error in the trace.
    const auto failEachRequest = [this](const char16_t* taskType, const auto& event, size_t requests) {
        for (size_t n = 1; n <= requests; ++n) {
            // Otherwise the error of the round before would satisfy the check.
            tracer().Clear();
            tessel().heap().FailRequest(n);
            Publish(taskType, event);
            EXPECT_TRUE(Traced(TraceLevel::kError, "0x80000041")) << n;
            EXPECT_THAT(Messages(), IsEmpty());
        }
        Publish(taskType, event);
        EXPECT_EQ(Messages().size(), 1U);
    };
    // Created up front, so that requests made while the sink is set up cannot shift the count.
    Sink();
    // Each takes two texts from the heap; the three addresses need two blocks, the application one.
    failEachRequest(u"ids", MakeAttack(), 4);
    HipsEvent hips;
    // A default event has an empty part list, as the Hips test shows, and would not make the third
    // request.
    hips.application = u"app";
    failEachRequest(u"hipstask", hips, 3);
}

TEST_F(TesselReports, ASenderWithoutAnObjectFailsTheEventBeforeAnythingFollowsFromIt) {
    Add<host::ReportSender>(nullptr);
    // The last argument tells two ways of failing apart. For the first three events the error is
    // traced elsewhere and the sink's Publish adds none of its own; for the last two Publish
    // traces it.
    const auto expectFailure = [this](const char16_t* taskType, const auto& event, bool tracedBySink) {
        SCOPED_TRACE(testing::Message() << std::hex << event.kSerId);
        tracer().Clear();
        Publish(taskType, event);
        EXPECT_TRUE(Traced(TraceLevel::kError, ""));
        EXPECT_EQ(Traced(TraceLevel::kError, "[product::EventSink::Publish] "), tracedBySink);
    };
    expectFailure(u"ids", MakeAttack(), false);
    expectFailure(u"httpscan", ObjectDetectEvent(), false);
    expectFailure(u"httpscan", LinkVerdictEvent(), false);
    expectFailure(u"httpscan", BlackListReportEvent(), true);
    expectFailure(u"hipstask", HipsEvent(), true);
    EXPECT_THAT(Get<host::IdsAddressSink>().Take(), IsEmpty());
    EXPECT_THAT(Get<host::DetectCodeSink>().Take(), IsEmpty());
}

// The sink drops what a processor answers, so each processor is asked here, with a send that the Tessel layer refuses.
TEST_F(TesselReports, EachProcessorAnswersARefusedSendWithItsCodeAndSendsNothingMore) {
    // The web session below names its process by the unique id 3. Without this entry and its SID,
    // the processor would answer with another code before it came to the send.
    Get<host::ProcessMonitor>().AddProcess(
        {.pid = 0x80000008, .uniqueId = 3, .sid = SidOf(ozra::PrincipalKind::kLocalService)});
    const MacSpoofingEvent spoofing{1, ozra::vector_t<MacSpoofingEntry>(HostMemory()), 2};
    const IdsEvent attack = MakeAttack();
    const ObjectDetectEvent detect{SubKind{0}, 0, kProcess, u"url", u"more"};
    const LinkVerdictEvent verdict{UrlEvent{kProcess, u"url"}};
    const WebSessionEvent session{3, u"site"};
    const CasbServiceEvent service{{2, 9, 1, 2}, 9, kProcess};
    const Tundra::ConnectionEvent connection{u"one", u"two"};
    const AppControlEvent application;
    const HipsEvent hips;
    const PatchOperationEvent patch;
    const wipe::WipeObjectEvent wiped{1, 2, u"file"};
    // The connection event is given its number by hand, because the same type is published under
    // two numbers, as ConnectionEventsAreForwarded shows.
    const ProcessorCase kCases[] = {
        {"MacSpoofingProtection", CreateMacSpoofingProtectionEventProcessor, ozra::anyptr_t(&spoofing),
         ozra::eNotReady},
        {"ids", CreateIdsEventProcessor, ozra::anyptr_t(&attack), ozra::eNotReady},
        {"httpscan detection", CreateWebAVEventProcessor, ozra::anyptr_t(&detect), ozra::eNotReady},
        {"httpscan verdict", CreateWebAVEventProcessor, ozra::anyptr_t(&verdict), ozra::eNotReady},
        {"webctl", CreateWebControlEventProcessor, ozra::anyptr_t(&session), ozra::eNotReady},
        {"cloudctl", CreateCasbEventProcessor, ozra::anyptr_t(&service), ozra::eNotReady},
        // A failed send of a connection report is only logged.
        {"antiapt", CreateAntiAptEventProcessor, {&connection, 0xdc155f64}, ozra::sOk},
        {"appctla", CreateEacEventProcessor, ozra::anyptr_t(&application), ozra::eNotReady},
        {"hipstask", CreateHipsEventProcessor, ozra::anyptr_t(&hips), ozra::eNotReady},
        {"rollback", CreateUpdaterEventProcessor, ozra::anyptr_t(&patch), ozra::eNotReady},
        {"wipe", CreateWipeEventProcessor, ozra::anyptr_t(&wiped), ozra::eNotReady},
    };
    RefuseMessages(ozra::eNotReady);
    for (const auto& [name, create, event, code] : kCases) {
        SCOPED_TRACE(name);
        const ozra::intrusive_ptr<ITaskEventProcessor> processor = create(&locator());
        // Cleared after the creation, so that the warning below comes from Process.
        tracer().Clear();
        EXPECT_RESULT(processor->Process({u"task", u"type", 7}, event), code);
        // The host keeps a refused message too, so a count of one means one attempt, with no retry
        // and no second message.
        EXPECT_EQ(Messages().size(), 1U);
        if (code == ozra::sOk) {
            EXPECT_TRUE(Traced(TraceLevel::kWarning, ""));
        }
    }
    EXPECT_THAT(Get<host::IdsAddressSink>().Take(), IsEmpty());
    EXPECT_THAT(Get<host::DetectCodeSink>().Take(), IsEmpty());
}

// Events that a processor refuses after it has looked into them; the sink drops the code, so each is asked here.
TEST_F(TesselReports, AnEventThatCannotBeReportedIsAnsweredWithItsCodeAndSendsNothing) {
    IdsEvent beyond = MakeAttack();
    beyond.outcome = IdsEvent::Outcome{4};
    // These three lie just past the known values: sub-kinds end at 2, object types at 2 and link
    // types at 1.
    const ObjectDetectEvent unlistedSubKind{SubKind{3}, 0, kProcess, u"url", u"more"};
    const ObjectDetectEvent unknownType{SubKind{0}, 3, kProcess, u"url", u"more"};
    const LinkDetectEvent unknownLinkType{SubKind{0}, 2, kProcess, u"url", false, kV4};
    // No process with the unique id 4 has been added, so the lookup of the process itself fails.
    const WebSessionEvent unknownProcess{4, u"site"};
    // The monitor knows this process but gives no SID for it, so its account cannot be named.
    Get<host::ProcessMonitor>().AddProcess({.pid = 0x80000010, .uniqueId = 5});
    const WebSessionEvent nobodysProcess{5, u"site"};
    const ProcessorCase kCases[] = {
        {"ids outcome 4", CreateIdsEventProcessor, ozra::anyptr_t(&beyond), ozra::eExceptionWithoutResult},
        {"httpscan sub-kind 3", CreateWebAVEventProcessor, ozra::anyptr_t(&unlistedSubKind), ozra::eUnspecified},
        {"httpscan object type 3", CreateWebAVEventProcessor, ozra::anyptr_t(&unknownType), ozra::eInvalidArgument},
        {"httpscan link type 2", CreateWebAVEventProcessor, ozra::anyptr_t(&unknownLinkType), ozra::eInvalidArgument},
        {"webctl unknown process", CreateWebControlEventProcessor, ozra::anyptr_t(&unknownProcess), ozra::eNotFound},
        {"webctl account without a name", CreateWebControlEventProcessor, ozra::anyptr_t(&nobodysProcess),
         ozra::ResultFromWin32Error(ERROR_INVALID_SID)},
    };
    // Sends are not refused in this test, so a code here comes from what the processor finds in
    // the event.
    for (const auto& [name, create, event, code] : kCases) {
        SCOPED_TRACE(name);
        EXPECT_RESULT(create(&locator())->Process({u"task", u"type", 7}, event), code);
    }
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_THAT(Get<host::DetectCodeSink>().Take(), IsEmpty());
}

TEST_F(TesselReports, MacSpoofing) {
    MacSpoofingEvent event{1, ozra::vector_t<MacSpoofingEntry>(HostMemory()), 2};
    event.entries.push_back({3, 4, {{5, 6, 7}}, 8, 9, {10}});
    // The first entry has the optional value and this one lacks it, so the comparison below covers
    // both forms.
    event.entries.push_back({11, 12, std::nullopt, 13, 14, {15}});
    Publish(u"MacSpoofingProtection", event);
    const auto record = ExpectOneMessage({0xb86b3027}, {Text(28, u""), U32(56, 1), U32(76, 2)});
    // This record also hands out a whole event. Its entries have to be equal to the published ones
    // and use the host's allocator, because the record lives on after the call that published it.
    const auto& copy = *static_cast<const MacSpoofingEvent*>(record->GetConstDataPtr());
    EXPECT_EQ(copy.entries, event.entries);
    EXPECT_EQ(copy.entries.get_allocator(), HostMemory());

    RefuseMessages(0x800000c5);
    Publish(u"MacSpoofingProtection", event);
    // The Tessel code 0x800000c5 is turned into a framework code before it is traced: -2147483572
    // is 0x8000004c read as a signed number.
    EXPECT_TRUE(Traced(TraceLevel::kError, "Processsend report message failed with error: -2147483572"));
}

TEST_F(TesselReports, WebAntiMalware) {
    struct Fill {
        // Values expected at the offsets in their names, given for each case because they vary
        // with the event.
        uint32_t at64, at124, at128, at132, at908;
        const char16_t* at112 = u"url";
    };
    // Publishes the event and checks the fields of the case together with those that the web
    // reports share. The fields come by value, so the insertion leaves the list used by two of the
    // cases as it was. The codes must match exactly, and an empty list means that no detection
    // code was passed on.
    const auto expect = [this](const auto& event, Envelope envelope, Fill fill, std::vector<Field> fields,
                               std::vector<uint32_t> codes) {
        SCOPED_TRACE(testing::Message() << std::hex << event.kSerId << " to " << envelope.serId);
        Publish(u"httpscan", event);
        // The value at 908 goes with a whole group: for 512, offset 400 is 1, 912 is 0, and 916
        // and 920 are 512; otherwise they are 4, 16, 48 and 48.
        const bool listed = fill.at908 == 512;
        fields.insert(fields.end(),
                      {U64(8, kProcess), U32(60, 0x10006), U32(64, fill.at64), Text(72, u"url"), Text(112, fill.at112),
                       U32(124, fill.at124), U32(128, fill.at128), U32(132, fill.at132), U32(400, listed ? 1 : 4),
                       U32(908, fill.at908), U32(912, listed ? 0 : 16), U32(916, listed ? 512 : 48),
                       U32(920, listed ? 512 : 48), U32(924, fill.at908), U32(928, 0), U32(932, 10000)});
        ExpectOneMessage(envelope, fields);
        EXPECT_EQ(Get<host::DetectCodeSink>().Take(), codes);
    };
    const auto object = [](uint32_t subKind, uint32_t type) {
        return ObjectDetectEvent{SubKind{subKind}, type, kProcess, u"url", u"more"};
    };
    const auto link = [](uint32_t subKind, uint32_t type, bool hasAddress) {
        return LinkDetectEvent{SubKind{subKind}, type, kProcess, u"url", hasAddress, kV4};
    };
    // The sub-kind picks the values at 64 and 908, for objects and links alike: 0 gives 34 and 16,
    // 1 gives 33 and 32, and 2 gives 17 and 512.
    expect(object(0, 0), {0xfb80100}, {34, 70, 1, 1, 16}, {U32(944, 1), U32(948, 6), Wide(952, u"more")}, {1});
    expect(object(1, 1), {0xfb80100}, {33, 70, 3, 2, 32}, {U32(944, 2)}, {5});
    expect(object(1, 2), {0xfb80100}, {33, 70, 1, 1, 32}, {U32(944, 3)}, {2});
    // With sub-kind 2 even type 9 is reported, although type 3 is refused with sub-kind 0. The
    // report then has another type and an empty text at 112.
    expect(object(2, 9), {0xfb80200}, {17, 70, 1, 1, 512, u""}, {}, {2});
    expect(link(0, 0, true), {0x69846b21}, {34, 3, 1, 2, 16}, {U32(944, 1)}, {1});
    expect(link(1, 1, false), {0x69846b21}, {33, 3, 1, 1, 32}, {U32(944, 6)}, {2});
    // A link of type 1 with an address puts it as text at 112 and has 7 at 944. Without one, as in
    // the case above, the URL stays and 944 is 6. Type 0 keeps the URL even with an address.
    expect(link(0, 1, true), {0x69846b21}, {34, 3, 1, 2, 16, u"10.0.0.1"}, {U32(944, 7)}, {2});
    expect(link(2, 0, true), {0x7723bb67}, {17, 3, 1, 1, 512, u""}, {}, {2});

    const UrlEvent url{kProcess, u"url"};
    const std::vector<Field> list = {U32(308, 3), U32(312, 8), U32(944, 6), Text(948, u"url")};
    // The four events made from a URL alone use a message class of their own and pass on no
    // detection code.
    expect(ObjectVerdictEvent{url}, {0xfb80100, 0xe532519d}, {1, 0, 0, 0, 256}, {U32(944, 1), U32(948, 6)}, {});
    expect(LinkVerdictEvent{url}, {0x69846b21, 0xe532519d}, {1, 0, 1, 8, 256}, {U32(944, 1)}, {});
    expect(BlackListReportEvent{url}, {0xc8568ab7, 0xe532519d}, {33, 100, 1, 1, 32}, list, {});
    expect(WhiteListReportEvent{url}, {0xc8568ab7, 0xe532519d}, {1, 100, 1, 8, 256}, list, {});

    Publish(u"httpscan", object(3, 0));
    Publish(u"httpscan", object(0, 3));
    Publish(u"httpscan", link(0, 2, false));
    EXPECT_TRUE(Traced(TraceLevel::kError, "Invalid detectType"));
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TesselReports, WebControl) {
    const ozra::bytes_t sid = SidOf(ozra::PrincipalKind::kLocalService);
    // Ties the unique id 3, by which the events name their process, to a pid with the top bit set.
    // The URL report has this pid at 216 as 0xffffffff80000008, widened with its sign.
    Get<host::ProcessMonitor>().AddProcess({.pid = 0x80000008, .uniqueId = 3, .sid = sid});
    ozra::wstring_t account;
    // Looked up rather than written out, because Windows gives the name of this account in its own
    // language.
    ASSERT_OK(GetAccountNameForSid(sid, account));
    const std::u16string user(account.view());
    constexpr Envelope kEnvelope = {0x40ed0100, 0x4bcd2e18, 1};

    // The numbers can be followed into the record: 5 goes to 196, 6 to 184, 7 to 116 and 8 to 88,
    // while 3 names the process whose account is at 168.
    Publish(u"webctl", UrlReportEvent{5, 6, 3, 7, 8, u"one", u"two", {1, 2}, {3}, {u"a"}, {u"b", u"c"}});
    const auto record = ExpectOneMessage(
        kEnvelope, {Text(76, u"one"), U32(88, 8), Text(92, u"two"), U8(116, 7), U32(136, 0), Text(168, user),
                    U32(184, 6), U32(196, 5), U64(216, 0xffffffff80000008), U32(224, 0)});
    // Offset 72 holds the current time in seconds since 1970; the tolerance of 300 leaves room for
    // a slow run.
    EXPECT_NEAR(At<uint32_t>(record.get(), 72), std::time(nullptr), 300);
    ExpectFields(VectorAt<uint32_t>(record, 104).data(), {U32(0, 1), U32(4, 2)});
    ExpectFields(VectorAt<uint32_t>(record, 120).data(), {U32(0, 3)});
    ExpectFields(VectorAt<TesselString>(record, 144).data(), {Text(0, u"a")});
    // A Tessel string takes 12 bytes, so the second one starts at 12.
    ExpectFields(VectorAt<TesselString>(record, 156).data(), {Text(0, u"b"), Text(12, u"c")});

    Publish(u"webctl", WebSessionEvent{3, u"site"});
    ExpectOneMessage(kEnvelope, {Text(76, u"site"), U32(88, 1), Text(168, user), U32(184, 1), U32(224, 1)});
    // A complaint leaves as a host report and not as a message, so it is taken from the complaint
    // reporter.
    Publish(u"webctl", ComplaintEvent{3, u"page", u"please"});
    ExpectReport(Get<host::ComplaintReporter>().Take().at(0), {0xafb7a4a8, 755, 3, 33, 11},
                 {Wide(24, user), Wide(56, u"page"), Wide(88, u"please")});

    Publish(u"webctl", WebSessionEvent{4, u"unknown process"});
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TesselReports, CloudControl) {
    Get<host::CloudServiceNames>().services[1] = u"Drive";
    Get<host::CloudServiceNames>().groups[2] = u"Storage";
    // The leading 2 is written as 1 at offset 8. In the next event the 0 stays 0, and service 42
    // and group 7, which have no names, become Service-42 and Group-7.
    const CasbServiceEvent known{{2, 9, 1, 2}, 9, kProcess};
    Publish(u"cloudctl", known);
    ExpectOneMessage({0xab11a3b6}, {U32(8, 1), U64(16, kProcess), Text(24, u"Drive"), Text(36, u"Storage")});
    const CasbServiceTextEvent unknown{{0, 9, 42, 7}, u"url", 5};
    Publish(u"cloudctl", unknown);
    ExpectOneMessage({0xb349ab23},
                     {U32(8, 0), U64(16, 5), Text(24, u"Service-42"), Text(36, u"Group-7"), Text(48, u"url")});
    // These four send no message and are seen by the listener, which receives the very pointer
    // that was published. The fixture's address serves as their payload, so that the list below
    // can recognise it.
    for (const ozra::serid_t serId : {0x92618be6U, 0x15200369U, 0x2fb4b59bU, 0x6dae697dU}) {
        PublishAny(u"cloudctl", {this, serId});
    }
    EXPECT_THAT(Messages(), IsEmpty());

    RefuseMessages(ozra::eNotReady);
    // This second publishing is absent from the expected list, because a refused send keeps the
    // event from the listener.
    Publish(u"cloudctl", known);
    const std::vector<std::pair<int, const void*>> expected = {{3, &known}, {4, &unknown}, {5, this},
                                                               {5, this},   {6, this},     {7, this}};
    EXPECT_EQ(Get<host::CasbEventListener>().Take(), expected);
}

// The event names each link by its number.
static_assert(static_cast<uint32_t>(product::Tundra::Subsystem::kConnection) == 0 &&
              static_cast<uint32_t>(product::Tundra::Subsystem::kManagement) == 1 &&
              static_cast<uint32_t>(product::Tundra::Subsystem::kNetworkIsolation) == 2);

TEST_F(TesselReports, ALinkIsReportedWhenItsRememberedStateChanges) {
    using namespace product::Tundra;
    using enum Subsystem;
    using Reported = std::vector<std::pair<uint32_t, uint32_t>>;
    // Publishes one state for each link and returns the values at offsets 8 and 12 of the messages
    // that follow, in the order they were sent.
    const auto publish = [this](uint32_t connection, uint32_t management, uint32_t isolation) {
        Publish(u"antiapt", SubsystemStatesEvent{0,
                                                 u"server",
                                                 {{kConnection, connection, 0},
                                                  {Subsystem{3}, 0, 0},  // No link has this number.
                                                  {kManagement, management, 0},
                                                  {kNetworkIsolation, isolation, 0}}});
        Reported reported;
        for (const auto& message : Messages()) {
            reported.emplace_back(At<uint32_t>(message.record.get(), 8), At<uint32_t>(message.record.get(), 12));
        }
        return reported;
    };
    // Nothing is remembered yet, so the three links are all reported: connection in state 1 gives
    // 2101, management in state 1 gives 2104 and isolation in state 0 gives 2108.
    EXPECT_EQ(publish(1, 1, 0), (Reported{{2101, 4}, {2104, 4}, {2108, 3}}));
    // The next event gets a new sink, yet the same states stay unreported, because they are
    // remembered in the host's storage and not in the sink.
    sink_.reset();
    EXPECT_EQ(publish(1, 1, 0), Reported{});
    EXPECT_EQ(publish(0, 2, 1), (Reported{{2100, 1}, {2103, 4}, {2107, 3}}));

    // The connection goes from state 0 back to 1, now with an error code. That gives 2102 in place
    // of 2101 and puts the code at 40.
    Publish(u"antiapt", SubsystemStatesEvent{0, u"server", {{kConnection, 1, 0x80000063}}});
    ExpectOneMessage({0xd66ab399}, {U32(8, 2102), U32(12, 4), Text(24, u"server"), U32(36, 1), U32(40, 0x80000063)});
}

// Reads like its base but stores no value, so a state stays unknown from one event to the next.
struct WriteRefusingStorage : host::MemoryStorage {
    ozra::result_t OZRA_CALL SetValue(const char* /*name*/, const ozra::variant_t& /*value*/,
                                      uint32_t /*flags*/) override {
        return ozra::eAccessDenied;
    }
};

TEST_F(TesselReports, StatesThatCannotBeReadCountAsChangedAndOnesThatCannotBeStoredStopNoReport) {
    using namespace product::Tundra;
    using enum Subsystem;
    const SubsystemStatesEvent event{
        0, u"server", {{kConnection, 1, 0}, {kManagement, 1, 0}, {kNetworkIsolation, 0, 0}}};
    Publish(u"antiapt", event);
    EXPECT_EQ(Messages().size(), 3U);
    // The same states again must be silent. This shows that the messages after the failing reads
    // come from the failure and not from a change.
    Publish(u"antiapt", event);
    EXPECT_THAT(Messages(), IsEmpty());

    Get<host::MemoryStorage>().FailReads(ozra::eAccessDenied);
    Publish(u"antiapt", event);
    Get<host::MemoryStorage>().FailReads(ozra::sOk);
    EXPECT_EQ(Messages().size(), 3U);
    EXPECT_TRUE(Traced(TraceLevel::kError, "GetTundraState"));

    Add<WriteRefusingStorage>();
    // Dropped so that the next event creates a sink that works with the new storage.
    sink_.reset();
    // The second round shows that the failed writes left nothing remembered: the states are the
    // same, and the three links are reported again.
    for (int round = 0; round < 2; ++round) {
        tracer().Clear();
        Publish(u"antiapt", event);
        EXPECT_EQ(Messages().size(), 3U) << round;
        EXPECT_TRUE(Traced(TraceLevel::kError, "SetTundraState")) << round;
    }
}

TEST_F(TesselReports, ConnectionEventsAreForwarded) {
    const Tundra::ConnectionEvent event{u"one", u"two"};
    // The same event is published under two numbers, and the number decides the type of the
    // report.
    for (const auto& [eventId, reportId] : {std::pair(0xdc155f64U, 0x5ac22530U), {0xfa635e7b, 0x9608a0fb}}) {
        PublishAny(u"antiapt", {&event, eventId});
        ExpectOneMessage({reportId}, {Wide(8, u"one"), Wide(40, u"two")});
    }
    const Tundra::StateEvent state{u"one"};
    for (const auto& [eventId, reportId] : {std::pair(0x4f38db75U, 0x4b119adcU),
                                            {0xbef1331b, 0x37a92efc},
                                            {0x5b16a6f0, 0xf1f033a7},
                                            {0x636dc377, 0x632c83b3},
                                            {0x1c934021, 0xf0bd4107}}) {
        // The published event wraps another event together with its number, and the inner number
        // decides the type of the report.
        Publish(u"antiapt", Tundra::WrappedConnectionEvent{{&state, eventId}});
        ExpectOneMessage({reportId}, {Wide(8, u"one")});
    }
    // This number is reported when it comes directly, as above, but not inside a wrapper.
    Publish(u"antiapt", Tundra::WrappedConnectionEvent{{&event, 0xdc155f64}});
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TesselReports, ApplicationControl) {
    // The clock value at which the report's count of seconds begins.
    constexpr uint64_t kEpoch = 6'213'559'680'000'000'000;
    // Distinct values make a swapped field show. Two do not arrive as they are: 106 is the flag
    // and becomes 1 at 172, and 0x80000005 is split into 5 at 188 and 1 at 216.
    const AppControlEvent event{101,  u"1",  u"2",  u"3",  u"4",  u"5",       u"6",  u"7", u"8",
                                u"9", u"10", u"11", u"12", u"13", 102,        u"14", 103,  104,
                                105,  u"15", 106,   u"16", u"17", 0x80000005, 108,   109};
    // A second is 100,000,000 clock units, and a part of a second is dropped: 12,399,999,999 units
    // give 123.
    tessel().objects().clock = [] { return kEpoch + 12'399'999'999; };
    Publish(u"appctla", event);
    ExpectOneMessage(
        {0x60e8edb5},
        {U64(8, 102),      Text(28, u"appctla"), U32(72, 123),     Text(76, u"4"),   Text(88, u"5"),   U64(104, 101),
         Text(112, u"3"),  Text(124, u"6"),      Text(136, u"8"),  Text(148, u"2"),  Text(160, u"15"), U32(172, 1),
         Text(176, u""),   U32(188, 5),          Text(192, u"17"), Text(204, u"16"), U32(216, 1),      Text(220, u"1"),
         Text(236, u"7"),  Text(248, u"14"),     Text(260, u"9"),  Text(272, u"10"), Text(284, u"11"), Text(296, u"12"),
         Text(308, u"13"), U32(320, 105),        U32(324, 104),    U32(328, 103),    U32(336, 108),    U32(340, 109)});

    // A clock of 0 stays 0. A time before the epoch, such as 1, and one too far after it both give
    // 0x7fffffff: kEpoch / 10 is 6,213,559,680 seconds, more than 31 bits can hold.
    for (const auto& [now, seconds] :
         {std::pair<uint64_t, uint32_t>(0, 0), {1, 0x7fffffff}, {kEpoch + kEpoch / 10, 0x7fffffff}}) {
        // Copies the value into the clock, which stays installed after this pass of the loop.
        tessel().objects().clock = [now = now] { return now; };
        Publish(u"appctla", event);
        ExpectOneMessage({0x60e8edb5}, {U32(72, seconds)});
    }
}

TEST_F(TesselReports, AnApplicationsFlagIsAnyNonZeroWordAndItsIdLosesOnlyTheTopBit) {
    AppControlEvent event;
    // With 2 and 0xffffffff, a flag that was merely copied would show.
    for (const auto& [flag, written] : {std::pair(0U, 0U), {1U, 1U}, {2U, 1U}, {0xffffffffU, 1U}}) {
        event.flag = flag;
        Publish(u"appctla", event);
        ExpectOneMessage({0x60e8edb5}, {U32(172, written)});
    }
    // The lower 31 bits go to 188 and the top bit to 216, so the two fields together still give
    // the whole id.
    for (const auto& [id, low, mark] : {std::tuple(0U, 0U, 0U),
                                        {5U, 5U, 0U},
                                        {0x7fffffffU, 0x7fffffffU, 0U},
                                        {0x80000000U, 0U, 1U},
                                        {0x80000005U, 5U, 1U},
                                        {0xffffffffU, 0x7fffffffU, 1U}}) {
        event.markedId = id;
        Publish(u"appctla", event);
        ExpectOneMessage({0x60e8edb5}, {U32(188, low), U32(216, mark)});
    }
}

TEST_F(TesselReports, Hips) {
    HipsEvent event{1, 2, 3, 4, 5, u"U1", u"U2", 6, 7, 8, 9, u"U3", 2, 2};
    Publish(u"hipstask", event);
    // The event is published as hipstask, but the report is named hips. Offset 968 lies inside the
    // vector at 964 and is 32 with one part in it, 0 with none.
    const auto record = ExpectOneMessage(
        {0xbf8d0900}, {U64(8, 1), Text(28, u"hips"), U32(60, 5), U32(64, 4), Text(72, u"U1"), Text(112, u"U2"),
                       U32(124, 6), U32(128, 0), U32(132, 7), U64(944, 3), U32(952, 8), U32(956, 9), U32(968, 32),
                       U32(1000, 4), U64(1008, 2), U32(1016, 1)});
    ExpectFields(VectorAt<ApplicationReportPart>(record, 964).data(), {U64(8, 0), Text(16, u"U3")});

    Publish(u"hipstask", HipsEvent());
    ExpectOneMessage({0xbf8d0900}, {U32(968, 0), U32(1000, 0), U32(1016, 0)});
}

TEST_F(TesselReports, Firewall) {
    Get<host::ProcessMonitor>().AddProcess({.pid = 20, .uniqueId = kProcess});
    // A high surrogate without its partner. The report keeps both UTF-16 units as they are, while
    // the summary holds UTF-8, which cannot express the first one, and gets U+FFFD for it.
    const std::u16string text = {0xdbff, u'x'};
    FirewallEvent event{ozra::wstring_t(text), 1, 20, 2, 58, 3, 4, 5, 6, 32, kV4, kV6, 80, 443, 1, 1, 0, 10, u"F2"};
    Publish(u"firewall", event);
    ExpectOneMessage({0xbf8d1800}, {Text(28, u"firewall"),
                                    Text(56, text),
                                    Text(68, u"F2"),
                                    U64(80, 1),
                                    U32(88, 2),
                                    U32(92, 10),
                                    U32(96, 6),
                                    U32(100, 2),
                                    U32(104, 1),
                                    U32(108, 32),
                                    U8(112, 58),
                                    U8(113, 3),
                                    U16(114, 443),
                                    U32(116, -1),
                                    U32(128, 4),
                                    U32(132, kV4.value),
                                    U32(184, 6),
                                    U64(200, kV6.low),
                                    U64(208, kV6.high),
                                    U8(232, 4),
                                    U8(233, 5),
                                    U16(234, 80),
                                    U32(292, 3)});
    const auto summary = Get<host::FirewallConnectionSink>().Take().at(0);
    ExpectFields(&summary, {U32(0, kV4.value), U16(4, 80), U32(24, 4), U64(32, kV6.low), U64(40, kV6.high), U32(48, 0),
                            U16(52, 443), U32(56, 6), U32(64, 58), U64(72, kProcess), U32(80, 1), U8(116, 1)});
    EXPECT_EQ(summary.text, "\uFFFDx");

    event.pid = 0;
    event.protocol = 2;
    // The two rounds expect the same bare report, in which offset 100 alone differs: 1 for rule
    // type 1 and 0 for type 2. The summary still goes out, with the protocol number as given.
    for (const uint32_t ruleType : {1, 2}) {
        event.ruleType = ruleType;
        Publish(u"firewall", event);
        ExpectOneMessage({0xbf8d1800}, {Text(28, u""), Text(68, u"F2"), U64(80, 0xffffffff), U32(96, 3),
                                        U32(100, ruleType == 1), U8(112, 0), U32(128, 0)});
        ExpectFields(&Get<host::FirewallConnectionSink>().Take().at(0), {U32(64, 2), U64(72, 0), U32(80, 0)});
    }
    EXPECT_TRUE(Traced(TraceLevel::kWarning, "Unknown Network protocol: 2"));
    EXPECT_TRUE(Traced(TraceLevel::kWarning, "Unknown Firewall rule type: 2"));
}

// The summary goes before the report: without it the event fails, for the sink to trace, and nothing is sent.
TEST_F(TesselReports, AFirewallEventWhoseSummaryCannotBeMadeFailsAndSendsNothing) {
    Get<host::ProcessMonitor>().AddProcess({.pid = 20, .uniqueId = kProcess});
    FirewallEvent event{u"F1", 1, 20, 2, 58, 3, 4, 5, 6, 32, kV4, kV6, 80, 443, 1, 1, 0, 10, u"F2"};
    // The last case withholds nothing; its pid 21 is not among the processes added to the monitor.
    const struct {
        const char* name;
        ozra::iid_t withheld;
        uint32_t pid;
    } kCases[] = {
        {"without the summary's sink", IFirewallConnectionSink::kIid, 20},
        {"without the process monitor", IProcessMonitor::kIid, 20},
        {"for a process that the monitor does not know", 0, 21},
    };
    for (const auto& [name, withheld, pid] : kCases) {
        SCOPED_TRACE(name);
        // Created before anything is withheld, so what fails is the lookup made while the event is
        // processed.
        const ozra::intrusive_ptr<ITaskEventProcessor> processor = CreateFirewallEventProcessor(&locator());
        event.pid = pid;
        if (withheld != 0) {
            locator().Withhold(withheld);
        }
        // Without this flag, a call that returned normally would skip the handler and its check
        // unnoticed.
        bool threw = false;
        try {
            (void)processor->Process({u"task", u"firewall", 7}, ozra::anyptr_t(&event));
        } catch (...) {
            threw = true;
            // Turns the exception being handled into a code, so it has to stay inside the handler.
            EXPECT_RESULT(ozra::ManageException(nullptr), ozra::eNotFound);
        }
        // Given back before the next case, which must fail for its own reason.
        if (withheld != 0) {
            locator().Restore(withheld);
        }
        EXPECT_TRUE(threw);
        EXPECT_THAT(Messages(), IsEmpty());
        EXPECT_THAT(Get<host::FirewallConnectionSink>().Take(), IsEmpty());
    }
}

TEST_F(TesselReports, EachFirewallProtocolRuleTypeAndProcessHasItsPlace) {
    Get<host::ProcessMonitor>().AddProcess({.pid = 20, .uniqueId = kProcess});
    FirewallEvent event{u"F1", 1, 20, 2, 58, 3, 4, 5, 6, 32, kV4, kV6, 80, 443, 1, 1, 0, 10, u"F2"};
    // The six known protocols come first, then neighbours of theirs and large values, so that a
    // check by range instead of by value would show.
    for (const uint32_t protocol : {0U, 1U, 4U, 6U, 17U, 58U, 2U, 3U, 5U, 16U, 18U, 57U, 59U, 255U, 0xffffffffU}) {
        event.protocol = protocol;
        Publish(u"firewall", event);
        const bool known = std::set<uint32_t>{0, 1, 4, 6, 17, 58}.contains(protocol);
        // Protocol 0 is known, but 0 is also what an unknown one leaves at 112. Offset 113 tells
        // the two apart, with 3 for a known protocol and 0 otherwise.
        ExpectOneMessage({0xbf8d1800}, {U8(112, known ? protocol : 0), U8(113, known ? 3 : 0)});
        ExpectFields(&Get<host::FirewallConnectionSink>().Take().at(0), {U32(64, protocol)});
    }
    event.protocol = 6;
    // Rule type 0 is written as 2 and type 1 as 1. Other types become 0 and also clear the
    // protocol at 112, which would be 6 here.
    for (const auto& [ruleType, written] : {std::pair(0U, 2U), {1U, 1U}, {2U, 0U}, {0xffffffffU, 0U}}) {
        event.ruleType = ruleType;
        Publish(u"firewall", event);
        ExpectOneMessage({0xbf8d1800}, {U32(100, written), U8(112, written ? 6 : 0)});
        // Emptied on each pass, or at(0) in the next loop would read a summary from this one.
        Get<host::FirewallConnectionSink>().Take();
    }
    event.ruleType = 0;
    // The pids 0 and 0xffffffff count as no process: the event is still reported, with 0 in both
    // fields, whereas a pid such as 21 that the monitor does not know makes it fail.
    for (const auto& [pid, value, kind] : {std::tuple(20U, kProcess, 1U), {0U, 0ULL, 0U}, {0xffffffffU, 0ULL, 0U}}) {
        event.pid = pid;
        Publish(u"firewall", event);
        EXPECT_EQ(Messages().size(), 1U) << pid;
        ExpectFields(&Get<host::FirewallConnectionSink>().Take().at(0), {U64(72, value), U32(80, kind)});
    }
}

TEST_F(TesselReports, Updater) {
    // The start of 1601 on two time scales. One unit of the first is ten of the second, so
    // kUtcOf1601 + 1 becomes kTesselOf1601 + 10 in the status report.
    constexpr uint64_t kUtcOf1601 = 5'748'192'000'000'000;
    constexpr uint64_t kTesselOf1601 = 5'049'112'320'000'000'000;
    PatchStatusEvent event{{1, 2, {u"S1", u"S2", u"S3"}, 0x100000003, 4, kUtcOf1601 + 1}, {6, 7, 8, 9}};
    // Takes over just the operation part of the status event, without 6, 7, 8 and 9. This report
    // has the UTC time unconverted at 176.
    Publish(u"rollback", PatchOperationEvent{event});
    ExpectOneMessage({0x41e0bcff, 0x8d32d939}, {U32(20, 7), U32(24, -1), Text(28, u"rollback"), Text(40, u""),
                                                U32(56, 1), U32(60, 2), Wide(64, u"S1"), Wide(96, u"S2"),
                                                Wide(128, u"S3"), U32(160, 3), U64(168, 4), U64(176, kUtcOf1601 + 1)});

    event.status = 0;
    // The ids expected for status 0 to 6, in that order. They do not follow the status by a fixed
    // step, and statuses 1 and 2 share 2153.
    for (const uint32_t eventId : {2151, 2153, 2153, 2152, 2154, 2156, 2155}) {
        Publish(u"updater", event);
        // The file time counts from 1601, so 0x100000003 is multiplied by ten and added to
        // kTesselOf1601. It needs more than 32 bits, which would reveal a value cut short on the
        // way.
        ExpectOneMessage(
            {0xc7ccdf52, 0x16f08f2c, 0xce391e0f},
            {U32(20, 7), Text(28, u"updater"), U32(56, eventId), U64(60, kTesselOf1601 + 10), Text(68, u"S1"),
             Text(80, u"S2"), Text(92, u"S3"), U64(104, kTesselOf1601 + 0x100000003 * 10), U32(112, 6), U32(124, 9)});
        ++event.status;
    }
    // The loop has left the status at 7, for which there is no id.
    Publish(u"updater", event);
    EXPECT_TRUE(Traced(TraceLevel::kError, "0x8000004c"));
    event.status = 0;
    // The start of 1601 is the file time 0, which stays 0 in the Tessel scale, as the invalid time stays itself.
    event.utcTime = kUtcOf1601;
    // UINT64_MAX times ten would not fit into 64 bits, so this value has to bypass the conversion.
    for (const uint64_t fileTime : {uint64_t{0}, UINT64_MAX}) {
        event.fileTime = fileTime;
        Publish(u"updater", event);
        ExpectOneMessage({0xc7ccdf52, 0x16f08f2c, 0xce391e0f}, {U64(60, 0), U64(104, fileTime)});
    }
    // One unit before 1601 has no file time, so the event fails instead of wrapping round to a
    // huge value.
    event.utcTime = kUtcOf1601 - 1;
    Publish(u"updater", event);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Invalid utc timestamp for windows platform"));
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TesselReports, Wipe) {
    Publish(u"wipe", wipe::WipeObjectEvent{1, 2, u"file"});
    ExpectOneMessage({0x5fd0241e, 0, 0x73a29024}, {U32(20, 7), U32(24, 7), Text(28, u"wipe"), Text(40, u"task"),
                                                   U32(56, 1), U32(60, 2), Wide(64, u"file")});
    // The twelve numbers start at 56 and take four bytes each, so the last one lies at 56 + 11 * 4
    // = 100.
    Publish(u"wipe", wipe::WipeStatisticsEvent{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
    ExpectOneMessage({0x4bdde9a3, 0, 0x73a29024}, {Text(40, u"task"), U32(56, 1), U32(100, 12)});
}

}  // namespace
}  // namespace test
