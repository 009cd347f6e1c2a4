/*
 * Wraps wipe events in Tessel records that name their task, and delivers them through the object
 * given by ITesselObjectProvider. Process matches the event type to its report type and calls
 * Deliver, which throws on failure; the catch in Process turns that into a result code.
 */
#include "events/processors/tessel_processor_base.h"
#include "platform/checks.h"
#include "platform/ozra_struct_to_json.h"
#include "product/events/wipe.h"

namespace product {
namespace wipe {
namespace {

// The event's type is taken from the report's own `event` field, so a new kind of event needs just
// a report type with that field. `Report` can't be deduced and must be named in the call.
template <class Report>
void Deliver(TesselObject& channel, const TaskDescriptor& task, const decltype(Report::event)& event) {
    Report report;
    WriteTaskIdentity(report, task);
    report.taskSessionId = task.sessionId;
    report.taskName = TesselString::FromNative(task.name);
    report.event = event;
    OZRA_CHECK_TESSEL(channel.DeliverRecord(0, kWipeRecordId, &report));
}

class WipeEventProcessor : public TesselProcessorBase<ITesselObjectProvider> {
public:
    using TesselProcessorBase::TesselProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& task, const ozra::anyptr_t& event) override try {
        TesselObject& channel = Channel();
        if (const auto* object = EventIf<WipeObjectEvent>(event)) {
            Deliver<WipeObjectReportEvent>(channel, task, *object);
        } else if (const auto* statistics = EventIf<WipeStatisticsEvent>(event)) {
            Deliver<WipeStatisticsReportEvent>(channel, task, *statistics);
        } else {
            // Thrown rather than returned, so an unknown type takes the same path through
            // ManageException as a failed delivery, with its name in the message.
            throw ozra::CheckFailedException(OZRA_HERE)
                << "Unknown event: '" << FormatStructTypeName(Locator(), event.serId).view() << "'";
        }
        return ozra::sOk;
    } catch (...) {
        return ozra::ManageException(Tracer(), "wipe_lib\tproduct::wipe::WipeEventProcessor::Process: ");
    }
};

}  // namespace
}  // namespace wipe

ozra::intrusive_ptr<ITaskEventProcessor> CreateWipeEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<wipe::WipeEventProcessor>(locator);
}

}  // namespace product
