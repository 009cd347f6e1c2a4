/*
 * Sends each MAC spoofing event as a report record over the channel; RefuseEvent answers an event
 * of another type with a trace and a result code, not an exception.
 */
#include "events/processors/tessel_processor_base.h"
#include "product/events/mac_spoofing.h"

namespace product {
namespace {

constexpr const char* kTag = "product::MacSpoofingProtectionEventProcessor::Process";

class MacSpoofingProtectionEventProcessor
    : public OneEventProcessor<MacSpoofingProtectionEventProcessor, MacSpoofingEvent> {
public:
    using OneEventProcessor::OneEventProcessor;

    ozra::result_t RefuseEvent(const ozra::anyptr_t& event) const {
        OZRA_TRACE(Tracer(), kError) << kTag << "unexpected type of event - " << event.serId << " while expected - "
                                     << MacSpoofingEvent::kSerId;
        return ozra::eInvalidArgument;
    }

    ozra::result_t ProcessEvent(const MacSpoofingEvent* spoofing) const {
        MacSpoofingReportEvent report;
        // The record carries the whole event, so there is no mapping field by field.
        report.event = *spoofing;
        const ozra::result_t result = SendReport(Channel(), report);
        // The failure code is passed on unchanged after the trace; any success code becomes sOk.
        if (ozra::Failed(result)) {
            OZRA_TRACE(Tracer(), kError) << kTag
                                         << "send report message failed with error: " << static_cast<int32_t>(result);
            return result;
        }
        return ozra::sOk;
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateMacSpoofingProtectionEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<MacSpoofingProtectionEventProcessor>(locator);
}

}  // namespace product
