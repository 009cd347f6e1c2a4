/*
 * Converts between the framework and Tessel for the processors: the native task type on the way
 * out, the send result on the way back.
 */
#include "events/processors/tessel_processor_base.h"

namespace product {

void WriteTaskIdentity(ReportEventBase& report, const TaskDescriptor& task) {
    report.componentName = TesselString::FromNative(task.type);
    report.sessionId = task.sessionId;
}

ozra::result_t SendReport(TesselObject& channel, cSerObj& report, uint32_t messageClass, uint32_t messageId) {
    return ozra::ResultFromTessel(channel.SendRecord(messageClass, messageId, report));
}

}  // namespace product
