/*
 * Turns an IDS event into an attack report and passes its address on to a sink. Process checks the
 * type, traces the MAC, builds the record with MakeIdsReport, sends it, and only then calls the
 * sink, which is optional. Standard exceptions from these steps, a failed send among them, end as
 * the result that ManageException returns.
 */
#include <cstring>

#include "events/processors/tessel_processor_base.h"
#include "product/events/ids.h"

namespace product {
namespace {

constexpr uint32_t kAttackAction = 33;
constexpr uint32_t kAttackObjectKind = 50;
constexpr uint32_t kAttackDetectKind = 1;

// Holds a view, not a copy, so the bytes must outlive the trace statement.
struct ReversedBytes {
    std::span<const uint8_t> bytes;
};

ozra::trace::TraceRecordStream& operator<<(ozra::trace::TraceRecordStream& stream, ReversedBytes item) {
    // Goes from the last byte to the first: bytes 1, 2, 3 are written as 3, 2, 1.
    std::for_each(item.bytes.rbegin(), item.bytes.rend(), [&](uint8_t byte) { stream << ozra::text::Hex(byte, 0); });
    return stream;
}

IdsReportEvent MakeIdsReport(const IdsEvent& event) {
    IdsReportEvent report;
    report.componentName = TesselString::FromNative(u"ids");
    report.action = kAttackAction;
    report.objectKind = kAttackObjectKind;
    report.detectKind = kAttackDetectKind;
    report.attackName = TesselString::FromNative(event.attackName.c_str(), tessel::CodePage::kNative);
    report.protocol = static_cast<uint8_t>(event.protocol);
    // A missing port is reported as 0.
    report.firstPort = event.firstPort.value_or(0);
    report.secondPort = event.secondPort.value_or(0);
    report.address = NetworkAddressRecord::From(event.address);

    // Rejects values above kThird, so exactly one of the three booleans is true: kSecond sets only
    // secondOutcome.
    OZRA_CHECK(event.outcome <= IdsEvent::Outcome::kThird);
    report.firstOutcome = event.outcome == IdsEvent::Outcome::kFirst;
    report.secondOutcome = event.outcome == IdsEvent::Outcome::kSecond;
    report.thirdOutcome = event.outcome == IdsEvent::Outcome::kThird;

    for (const NetworkAddress& address : event.furtherAddresses) {
        report.furtherAddresses.push_back(NetworkAddressRecord::From(address));
    }
    constexpr size_t kFirstBytes = sizeof(report.mac.firstBytes);
    std::memcpy(&report.mac.firstBytes, event.mac.data(), kFirstBytes);
    // The address is split over two fields, and this takes what firstBytes had no room for. It
    // relies on the address being no shorter than firstBytes, because the unsigned size would
    // wrap.
    std::memcpy(&report.mac.lastBytes, event.mac.data() + kFirstBytes, event.mac.size() - kFirstBytes);
    report.mac.length = event.mac.size();
    report.modeIsOne = event.mode == 1;
    return report;
}

class IdsEventProcessor : public TesselProcessorBase<> {
public:
    using TesselProcessorBase::TesselProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override try {
        const auto* attack = EventIf<IdsEvent>(event);
        if (!attack) {
            throw INVALID_EVENT_ERROR() << "invalid serId. Expected: 0x" << ozra::text::Hex(IdsEvent::kSerId)
                                        << " Provided: 0x" << ozra::text::Hex(event.serId);
        }
        OZRA_TRACE(Tracer(), kFlow) << ": mac = : " << ReversedBytes{attack->mac};

        IdsReportEvent report = MakeIdsReport(*attack);
        // A failed send throws, so the sink hears only of attacks whose report was sent.
        OZRA_CHECK_RESULT(SendReport(Channel(), report, kReportMessageClass, report.action));

        if (ozra::intrusive_ptr<IIdsAddressSink> sink; ozra::Succeeded(ozra::QueryService(Locator(), sink))) {
            sink->OnAddress(attack->address);
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), "[product::IdsEventProcessor::Process] ");
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateIdsEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<IdsEventProcessor>(locator);
}

}  // namespace product
