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

/// The base of the processors that know one type of event and build one record from it. `Derived` has
/// `ozra::result_t ProcessEvent(const Event*)`, which is never given null; it may have
/// `ozra::result_t RefuseEvent(const ozra::anyptr_t&)` for an event of another type, which otherwise gets
/// `eNotImplemented` and no trace.
template <class Derived, ozra::Serializable Event, class Source = ReportMessageSender>
class OneEventProcessor : public TesselProcessorBase<Source> {
public:
    using TesselProcessorBase<Source>::TesselProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) final {
        auto& self = static_cast<Derived&>(*this);
        const Event* typed = EventIf<Event>(event);
        return typed ? self.ProcessEvent(typed) : self.RefuseEvent(event);
    }

    ozra::result_t RefuseEvent(const ozra::anyptr_t& /*event*/) const { return ozra::eNotImplemented; }
};

}  // namespace product
