/*
 * Gives the sink tests their publishing steps and their checks by byte offset. U8 to U64, Wide and
 * Text pack an offset and an expected value into a closure, and ExpectFields later runs these on a
 * raw record. Publishing goes through one sink, made on first use and kept in sink_; the results
 * are then taken from the host, which hands out what has gathered since the last look. A test
 * therefore takes the results of one event before it counts those of the next.
 */
#include "tests/events/sink_test.h"

namespace test {
namespace {

template <class T>
Field Number(size_t offset, T value) {
    // Captures by copy, since the closure runs after this call's arguments are gone.
    return [=](const char* record) { EXPECT_EQ(At<T>(record, offset), value) << "at " << offset; };
}

template <class String>
Field TextOf(size_t offset, std::u16string value) {
    return [=](const char* record) {
        EXPECT_EQ(ozra::wstring_t(reinterpret_cast<const String*>(record + offset)->view()), ozra::wstring_t(value))
            << "at " << offset;
    };
}

}  // namespace

Field U8(size_t offset, uint8_t value) {
    return Number(offset, value);
}
Field U16(size_t offset, uint16_t value) {
    return Number(offset, value);
}
Field U32(size_t offset, uint32_t value) {
    return Number(offset, value);
}
Field U64(size_t offset, uint64_t value) {
    return Number(offset, value);
}
Field Wide(size_t offset, std::u16string value) {
    return TextOf<ozra::wstring_t>(offset, std::move(value));
}
Field Text(size_t offset, std::u16string value) {
    return TextOf<TesselString>(offset, std::move(value));
}

void ExpectFields(const void* record, const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        field(static_cast<const char*>(record));
    }
}

ozra::bytes_t SidOf(ozra::PrincipalKind kind) {
    ozra::bytes_t sid;
    OZRA_CHECK_RESULT(ozra::PrincipalKindToSid(kind, sid));
    return sid;
}

SinkTest::SinkTest() : integritySettings_{{{u"other", {u"x"}}, {u"rule", {u"s1", u"s2"}}}} {
    tessel().taskManager().AddProfile("FileIntegrityMonitor").settings = ozra::anyptr_t(&integritySettings_);
    tessel().taskManager().AddProfile("task").properties["description"] = "The t\xc3\xa4sk";
}

IEventSink& SinkTest::Sink() {
    if (!sink_) {
        sink_ = Create<IEventSink>(clsid::kEventSink);
    }
    return *sink_;
}

void SinkTest::PublishAny(std::u16string_view taskType, const ozra::anyptr_t& event) {
    // Success is expected even for an event that its processor refuses, so a test of such a
    // failure looks at the trace or asks the processor itself.
    EXPECT_OK(Sink().Publish({u"task", ozra::wstring_t(taskType), 7}, event));
}

void SinkTest::ExpectReport(const host::WrittenReport& report, const Header& header, const std::vector<Field>& fields) {
    // Leaves the method on a mismatch, because the offsets below mean nothing in a record of
    // another type.
    ASSERT_EQ(report.SerId(), header.serId);
    const void* record = report.record.get();
    ExpectFields(record,
                 {U32(0, header.eventId), U32(4, header.level), U32(8, header.taskTypeId), U32(12, header.taskId)});
    EXPECT_GE(At<uint64_t>(record, 16), start_);
    EXPECT_LE(At<uint64_t>(record, 16), ozra::datetime::Now());
    ExpectFields(record, fields);
}

void SinkTest::ExpectOneReport(const Header& header, const std::vector<Field>& fields) {
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1U) << tracer().Text();
    ExpectReport(reports[0], header, fields);
}

TesselRecordPtr SinkTest::ExpectOneMessage(const Envelope& envelope, const std::vector<Field>& fields) {
    auto messages = Messages();
    // An ASSERT cannot be used in a method that returns a value, so a wrong message ends the test
    // by exception.
    if (messages.size() != 1 || messages[0].serId != envelope.serId || !messages[0].record) {
        throw std::runtime_error("not one message of the expected type:\n" + tracer().Text());
    }
    EXPECT_EQ(messages[0].messageClass, envelope.messageClass);
    EXPECT_EQ(messages[0].messageId, envelope.messageId);
    ExpectFields(messages[0].record.get(), fields);
    return std::move(messages[0].record);
}

void SinkTest::RefuseMessages(ozra::result_t tesselCode) {
    // Refused messages are still kept for Messages(). Passing ozra::sOk lets later ones through
    // again.
    tessel().objects().ObserveMessages([tesselCode](uint32_t, uint32_t, void*) { return tesselCode; });
}

}  // namespace test
