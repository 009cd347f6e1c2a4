#pragma once

#include <functional>

#include "host/events/event_consumers.h"
#include "host/events/process_monitor.h"
#include "host/events/scheduler.h"
#include "host/tessel/tessel.h"
#include "platform/datetime.h"
#include "platform/principalid.h"
#include "product/events/event_sink.h"
#include "tests/support/host_test.h"

namespace test {

using namespace product;
using ozra::TraceLevel;
using testing::ElementsAre;
using testing::IsEmpty;

/// What a record must hold at one offset. Records are read by offset, so that a mistake in a header shows.
using Field = std::function<void(const char* record)>;

template <class T>
T At(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof(value));
    return value;
}

Field U8(size_t offset, uint8_t value);
Field U16(size_t offset, uint16_t value);
Field U32(size_t offset, uint32_t value);
Field U64(size_t offset, uint64_t value);
/// A framework string.
Field Wide(size_t offset, std::u16string value);
/// A Tessel string.
Field Text(size_t offset, std::u16string value);
void ExpectFields(const void* record, const std::vector<Field>& fields);

ozra::bytes_t SidOf(ozra::PrincipalKind kind);

/// Publishes through the module's sink, which is created at the first event.
class SinkTest : public HostTest {
protected:
    SinkTest();

    IEventSink& Sink();
    void PublishAny(std::u16string_view taskType, const ozra::anyptr_t& event);
    void Publish(std::u16string_view taskType, const auto& event) { PublishAny(taskType, ozra::anyptr_t(&event)); }

    std::vector<host::WrittenReport> Reports() { return Get<host::ReportWriter>().Take(); }
    std::vector<host::TesselMessage> Messages() { return tessel().objects().TakeMessages(); }
    host::Tessel& tessel() { return Get<host::Tessel>(); }

    struct Header {
        ozra::serid_t serId;
        uint32_t eventId;
        uint32_t level;
        uint32_t taskTypeId;
        uint32_t taskId = 0;
    };
    void ExpectReport(const host::WrittenReport& report, const Header& header, const std::vector<Field>& fields = {});
    /// Exactly one report was written since the last look.
    void ExpectOneReport(const Header& header, const std::vector<Field>& fields = {});

    struct Envelope {
        ozra::serid_t serId;
        uint32_t messageClass = 0x10f87d4c;
        uint32_t messageId = 0;
    };
    /// Exactly one message was sent since the last look. Returns the host's copy of its record.
    TesselRecordPtr ExpectOneMessage(const Envelope& envelope, const std::vector<Field>& fields = {});
    void RefuseMessages(ozra::result_t tesselCode);

    const uint64_t start_ = ozra::datetime::Now();
    /// Has the rule "rule" with the scopes "s1" and "s2".
    FileIntegrityMonitorSettings integritySettings_;
    ozra::intrusive_ptr<IEventSink> sink_;
};

}  // namespace test
