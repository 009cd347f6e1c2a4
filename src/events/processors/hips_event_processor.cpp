/*
 * Copies a HIPS event field by field into a report record and sends it over the channel; native
 * texts are converted to TesselString on the way, and the result of the send goes back to the
 * caller.
 */
#include "events/processors/tessel_processor_base.h"
#include "product/events/hips.h"

namespace product {
namespace {

class HipsEventProcessor : public OneEventProcessor<HipsEventProcessor, HipsEvent> {
public:
    using OneEventProcessor::OneEventProcessor;

    ozra::result_t ProcessEvent(const HipsEvent* event) const {
        HipsReportEvent report;
        report.componentName = TesselString::FromNative("hips");
        report.processId = event->processId;
        report.origin = event->origin;
        report.action = event->action;
        report.objectName = TesselString::FromNative(event->objectName);
        report.detectName = TesselString::FromNative(event->detectName);
        report.objectKind = event->objectKind;
        report.detectGrade = event->detectGrade;
        report.firstHipsValue = event->firstHipsValue;
        report.secondHipsValue = event->secondHipsValue;
        report.firstHipsWord = event->firstHipsWord;
        report.secondHipsWord = event->secondHipsWord;
        // An empty application leaves the list empty instead of adding an entry with blank text,
        // so the list holds at most one entry.
        if (!event->application.empty()) {
            report.applications.push_back({}).text = TesselString::FromNative(event->application);
        }
        // One flag becomes a bit in flags, the other a plain boolean.
        report.flags = event->firstFlag != 0 ? HipsReportEvent::kFirstFlag : 0;
        report.secondFlag = event->secondFlag != 0;
        return SendReport(Channel(), report);
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateHipsEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<HipsEventProcessor>(locator);
}

}  // namespace product
