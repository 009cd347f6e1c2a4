#pragma once

#include <unordered_map>
#include <vector>

#include "events/aggregation/event_aggregator.h"
#include "events/processors/processors.h"

namespace product {

/// Routes each event by its task's type. Nothing changes after construction, so publishing takes no lock.
class EventSink : public ozra::Implements<IEventSink>, public ozra::LocatorBoundBase {
public:
    /// Throws when any processor misses a service. `clock` is the aggregators'.
    explicit EventSink(ozra::IServiceLocator* locator, ozra::datetime::Clock clock = ozra::datetime::Now);

    ozra::result_t OZRA_CALL Publish(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) override;

private:
    struct Entry {
        ozra::intrusive_ptr<ITaskEventProcessor> processor;  ///< The outermost aggregator, where there are any.
        /// Released first, which ends the aggregators' schedules.
        std::vector<ozra::intrusive_ptr<IScheduleController>> controllers;
    };

    Entry WrapWithAggregators(ozra::intrusive_ptr<ITaskEventProcessor> processor, ozra::datetime::Clock clock) const;
    void RegisterTaskEventProcessor(std::span<const std::u16string_view> names, Entry entry);
    void Dispatch(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) const;

    /// The keys are constants.
    std::unordered_map<std::u16string_view, std::vector<size_t>> entriesByTaskType_;
    std::vector<Entry> entries_;
    ozra::intrusive_ptr<CatchAllEventProcessor> catchAll_;
};

}  // namespace product
