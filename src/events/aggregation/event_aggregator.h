#pragma once

#include <unordered_map>

#include "events/aggregation/aggregation_source.h"
#include "events/aggregation/arrival_window.h"
#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "platform/datetime.h"
#include "product/events/event_sink.h"
#include "product/scheduler.h"

namespace product::event_aggregator {

class AggregatorCallbackObject;

/// Stands in front of a processor. When too many events of one hash arrive within the period, it stops passing them
/// on, counts them, and after the reset interval hands the processor one summary.
class EventAggregator : public ozra::Implements<ITaskEventProcessor, IEventAggregationSource, IScheduledTaskCallback,
                                                IGoingToStopListener>,
                        public ozra::LocatorBoundBase {
public:
    /// `inner` must also be an `IEventAggregationSource`.
    EventAggregator(ozra::IServiceLocator* locator, ITaskEventProcessor* inner, AggregationSettings settings,
                    uint32_t level, ozra::datetime::Clock clock);
    ~EventAggregator();

    /// Takes no reference, since the controller holds one on this object. It must outlive every call of `Process`.
    void SetScheduleController(IScheduleController* controller);

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) override;

    // These let an outer aggregator reach the processor.
    ozra::result_t OZRA_CALL GetAggregationTraits(ozra::vector_t<AggregationSettings>* settings) override;
    ozra::result_t OZRA_CALL OnAggregationStart(const ozra::anyptr_t& event, uint32_t level) override;
    ozra::result_t OZRA_CALL OnAggregationEnd(const AggregatedEventRecord& record, uint32_t level) override;

    /// Ends one aggregation that is due, whatever the cookie. `sFalse` when there is none or its summary failed.
    ozra::result_t OZRA_CALL ProcessSchedule(uint32_t cookie) override;
    /// Ends every aggregation; no further one starts.
    void OZRA_CALL OnGoingToStop() override;

private:
    enum class Verdict { kPass, kStarted, kCounted };

    Verdict Classify(uint32_t hash, const ozra::anyptr_t& event) OZRA_EXCLUDES(lock_);
    bool StartAggregationIfNeeded(uint32_t hash, const ozra::anyptr_t& event) OZRA_REQUIRES(lock_);
    void SetupSchedule(uint32_t hash, uint64_t executeTime) OZRA_REQUIRES(lock_);
    void UnregisterFromStopNotifier() OZRA_EXCLUDES(lock_);

    const ozra::intrusive_ptr<ITaskEventProcessor> inner_;
    const ozra::intrusive_ptr<IEventAggregationSource> source_;
    const AggregationSettings settings_;
    const uint32_t level_;
    const ozra::datetime::Clock clock_;
    const ozra::intrusive_ptr<AggregatorCallbackObject> stopListener_;

    ozra::sync::CriticalSection lock_;
    ArrivalWindow window_ OZRA_GUARDED_BY(lock_);
    std::unordered_map<uint32_t, AggregatedEventRecord> aggregated_ OZRA_GUARDED_BY(lock_);
    IScheduleController* controller_ OZRA_GUARDED_BY(lock_) = nullptr;
    ozra::intrusive_ptr<IGoingToStopNotifier> stopNotifier_ OZRA_GUARDED_BY(lock_);
};

ozra::intrusive_ptr<EventAggregator> CreateEventAggregator(ozra::IServiceLocator* locator, ITaskEventProcessor* inner,
                                                           const AggregationSettings& settings, uint32_t level,
                                                           ozra::datetime::Clock clock = ozra::datetime::Now);

}  // namespace product::event_aggregator
