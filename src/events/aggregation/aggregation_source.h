#pragma once

#include <functional>

#include "ozra/serialization/anyptr.h"

namespace product {

struct EventAggregationTraits {
    uint32_t eventHash = 0;
    bool aggregate = false;  ///< When false, the event is always passed on.
};

/// Times are in units of 100 ns.
struct AggregationSettings {
    uint64_t Period = 0;                  ///< The length of the sliding window.
    uint32_t MaxEventsCountInPeriod = 0;  ///< The most events of one hash that pass within the window.
    uint64_t ResetInterval = 0;           ///< How long an aggregation lasts.
    std::function<EventAggregationTraits(const ozra::anyptr_t& event)> keyFunction;
};

/// An aggregation in progress. Times are UTC file times.
struct AggregatedEventRecord {
    uint64_t startTime = 0;
    uint64_t executeTime = 0;    ///< When it ends.
    uint64_t eventsCount = 1;    ///< Includes `event`.
    ozra::owned_anyptr_t event;  ///< The one that crossed the threshold.
    uint64_t lastEventTime = 0;
};

/// A processor that wants bursts of its events folded. `level` is the index of the settings that apply.
struct IEventAggregationSource : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xe0c02b51;

    /// Events pass the aggregators from the last element's to the first's.
    virtual ozra::result_t OZRA_CALL GetAggregationTraits(ozra::vector_t<AggregationSettings>* settings) = 0;
    /// Gets the event that crossed the threshold, in place of `Process`.
    virtual ozra::result_t OZRA_CALL OnAggregationStart(const ozra::anyptr_t& event, uint32_t level) = 0;
    /// Called under the aggregator's lock.
    virtual ozra::result_t OZRA_CALL OnAggregationEnd(const AggregatedEventRecord& record, uint32_t level) = 0;
};

}  // namespace product
