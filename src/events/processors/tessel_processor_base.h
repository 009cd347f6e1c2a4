#pragma once

#include "events/processors/event_access.h"
#include "events/processors/processors.h"
#include "ozra/object/object.h"
#include "product/reports/report_event.h"
#include "tessel/task_manager.h"

namespace product {

/// Names the task by its type and session.
void WriteTaskIdentity(ReportEventBase& report, const TaskDescriptor& task);

/// The send's result, as a code of the framework.
[[nodiscard]] ozra::result_t SendReport(TesselObject& channel, cSerObj& report,
                                        uint32_t messageClass = kReportMessageClass, uint32_t messageId = 0);

/// The base of the processors that send Tessel records through the object that the service `Source` gives.
template <class Source = ReportMessageSender>
class TesselProcessorBase : public ozra::Implements<ITaskEventProcessor>, public ozra::ServiceLocatorHolder {
public:
    explicit TesselProcessorBase(ozra::IServiceLocator* locator)
        : ServiceLocatorHolder(locator), source_(ozra::GetInterface<Source>(locator)) {}

protected:
    /// Throws unless the service gives an object.
    TesselObject& Channel() const { return *SharedUtils::GetRequiredInterface(source_); }

private:
    ozra::intrusive_ptr<Source> source_;
};

}  // namespace product
