#include "events/processors/tessel_processor_base.h"

namespace product {
namespace {

template <class Object, class Source>
TesselObject& GetRequiredObject(Source& source) {
    Object* object = nullptr;
    OZRA_CHECK_RESULT(source.GetTesselObject(&object));
    OZRA_CHECK(object);
    return *object;
}

}  // namespace

TesselObject& TesselObjectOf(ReportMessageSender& sender) {
    return GetRequiredObject<TesselObject>(sender);
}

TesselObject& TesselObjectOf(ITesselObjectProvider& provider) {
    return GetRequiredObject<TesselTaskManager>(provider);
}

void WriteTaskIdentity(ReportEventBase& report, const TaskDescriptor& task) {
    report.componentName = TesselString::FromNative(task.type);
    report.sessionId = task.sessionId;
}

ozra::result_t SendReport(TesselObject& channel, cSerObj& report, uint32_t messageClass, uint32_t messageId) {
    return ozra::ResultFromTessel(channel.SendRecord(messageClass, messageId, report));
}

}  // namespace product
