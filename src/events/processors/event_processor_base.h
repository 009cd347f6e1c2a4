#pragma once

#include "common/reports.h"
#include "events/aggregation/aggregation_source.h"
#include "events/processors/event_access.h"
#include "events/processors/processors.h"
#include "ozra/object/object.h"

namespace product {

/// The base of the processors that write plain reports.
class EventProcessorBase : public ozra::ServiceLocatorHolder {
public:
    explicit EventProcessorBase(ozra::IServiceLocator* locator);

protected:
    IReportWriter& Writer() const noexcept { return *writer_; }

    /// Throws on failure, with `caller` in the message.
    void WriteReport(const ozra::anyptr_t& report, const char* caller = "") const;
    template <ozra::Serializable Report>
    void WriteReport(const Report& report, const char* caller = "") const {
        WriteReport(ozra::anyptr_t(&report), caller);
    }

    /// Traces the event's type and content after `tag`.
    void TraceEvent(const char* tag, const ozra::anyptr_t& event) const;

private:
    ozra::intrusive_ptr<IReportWriter> writer_;
};

/// The aggregation key of a text.
EventAggregationTraits AggregateByText(std::u16string_view text) noexcept;

inline AggregationTotals TotalsOf(const AggregatedEventRecord& record) noexcept {
    return {record.eventsCount, record.startTime, record.lastEventTime};
}

}  // namespace product
