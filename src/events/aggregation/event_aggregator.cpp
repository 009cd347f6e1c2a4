#include "events/aggregation/event_aggregator.h"

#include "common/event_forwarder.h"
#include "ozra/serialization/meta_info.h"
#include "platform/checks.h"

#define TAG(method) "[product::event_aggregator::EventAggregator::" #method "] "

namespace product::event_aggregator {

/// What the stop notifier holds in place of the aggregator, which it must not keep alive.
class AggregatorCallbackObject : public EventForwarder<IGoingToStopListener, IGoingToStopListener> {
public:
    using EventForwarder::EventForwarder;

    void OZRA_CALL OnGoingToStop() override {
        Forward([](IGoingToStopListener& target) {
            target.OnGoingToStop();
            return ozra::sOk;
        });
    }
};

EventAggregator::EventAggregator(ozra::IServiceLocator* locator, ITaskEventProcessor* inner,
                                 AggregationSettings settings, uint32_t level, ozra::datetime::Clock clock)
    : LocatorBoundBase(locator),
      inner_(inner),
      source_(ozra::query_interface_cast<IEventAggregationSource>(inner)),
      settings_(std::move(settings)),
      level_(level),
      clock_(clock),
      stopListener_(ozra::MakeObject<AggregatorCallbackObject>(Tracer(), *this)),
      window_(settings_.Period) {
    OZRA_TRACE(Tracer(), kFlow) << TAG(EventAggregator) "Aggregator Level: " << level_
                                << ", Settings: [Period: " << settings_.Period / ozra::datetime::kTicksPerSecond
                                << " seconds; MaxEventsCountInPeriod: " << settings_.MaxEventsCountInPeriod
                                << "; ResetInterval: " << settings_.ResetInterval / ozra::datetime::kTicksPerHour
                                << " hours]";

    OZRA_CHECK_RESULT(ozra::QueryService(locator, stopNotifier_));
    // The notice may come at once, and it clears the member.
    const auto notifier = stopNotifier_;
    OZRA_CHECK_RESULT(notifier->Register(stopListener_.get()));
}

EventAggregator::~EventAggregator() {
    stopListener_->Detach();
    UnregisterFromStopNotifier();
}

void EventAggregator::SetScheduleController(IScheduleController* controller) {
    const ozra::sync::Hold lock(lock_);
    controller_ = controller;
    OZRA_TRACE(Tracer(), kFlow) << TAG(SetScheduleController);
}

ozra::result_t EventAggregator::Process(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) {
    const EventAggregationTraits traits = settings_.keyFunction(event);
    const Verdict verdict = traits.aggregate ? Classify(traits.eventHash, event) : Verdict::kPass;
    if (verdict == Verdict::kPass) {
        return inner_->Process(taskDescriptor, event);
    }
    return verdict == Verdict::kStarted ? source_->OnAggregationStart(event, level_) : ozra::sOk;
}

// One hold of the lock covers both tables, so that two threads cannot start the same aggregation.
EventAggregator::Verdict EventAggregator::Classify(uint32_t hash, const ozra::anyptr_t& event) {
    OZRA_TRACE(Tracer(), kFlow) << TAG(Process) " eventHash = " << hash;
    const ozra::sync::Hold lock(lock_);
    const auto found = aggregated_.find(hash);
    if (found == aggregated_.end()) {
        return StartAggregationIfNeeded(hash, event) ? Verdict::kStarted : Verdict::kPass;
    }
    AggregatedEventRecord& record = found->second;
    ++record.eventsCount;
    record.lastEventTime = clock_();
    OZRA_TRACE(Tracer(), kFlow) << TAG(Process) "currently aggregated: " << hash
                                << ", events count = " << record.eventsCount;
    return Verdict::kCounted;
}

bool EventAggregator::StartAggregationIfNeeded(uint32_t hash, const ozra::anyptr_t& event) try {
    const uint64_t now = clock_();
    const uint32_t arrivals = window_.Add(hash, now);
    OZRA_TRACE(Tracer(), kFlow) << TAG(StartAggregationIfNeeded) "aggregation size: " << arrivals;
    if (arrivals <= settings_.MaxEventsCountInPeriod) {
        return false;
    }

    window_.Forget(hash);
    const uint64_t executeTime = now + settings_.ResetInterval;
    ozra::owned_anyptr_t copy(event.instance, ozra::GetSerObjDescriptor(Locator(), event.serId), Allocator());
    aggregated_[hash] = {.startTime = now, .executeTime = executeTime, .event = std::move(copy), .lastEventTime = now};
    SetupSchedule(hash, executeTime);
    return true;
} catch (...) {
    // An aggregation that nothing would end must not mute its hash.
    aggregated_.erase(hash);
    ozra::ManageException(Tracer(), TAG(StartAggregationIfNeeded));
    return false;
}

void EventAggregator::SetupSchedule(uint32_t hash, uint64_t executeTime) {
    if (!controller_) {
        throw ozra::CheckFailedException(OZRA_HERE) << TAG(SetupSchedule) "Scheduler destroyed";
    }
    OZRA_TRACE(Tracer(), kFlow) << TAG(SetupSchedule) "Set schedule for eventHash " << hash
                                << ", execute time = " << ozra::FormatDateTime(executeTime);

    const Schedule schedule{.executeTime = executeTime};
    const ozra::owned_anyptr_t copy(&schedule, ozra::GetSerObjDescriptor(Locator(), Schedule::kSerId), Allocator());
    OZRA_CHECK_RESULT_MSG(controller_->SetSchedule(copy, hash), "Failed to set schedule");
}

ozra::result_t EventAggregator::GetAggregationTraits(ozra::vector_t<AggregationSettings>* settings) {
    settings->clear();
    return ozra::sOk;
}

ozra::result_t EventAggregator::OnAggregationStart(const ozra::anyptr_t& event, uint32_t level) {
    return source_->OnAggregationStart(event, level);
}

ozra::result_t EventAggregator::OnAggregationEnd(const AggregatedEventRecord& record, uint32_t level) {
    return source_->OnAggregationEnd(record, level);
}

ozra::result_t EventAggregator::ProcessSchedule(uint32_t cookie) try {
    OZRA_TRACE(Tracer(), kFlow) << TAG(ProcessSchedule) "eventHash = " << cookie;
    const ozra::sync::Hold lock(lock_);
    const uint64_t now = clock_();
    const auto due = std::find_if(aggregated_.begin(), aggregated_.end(),
                                  [now](const auto& entry) { return entry.second.executeTime <= now; });
    OZRA_CHECK(due != aggregated_.end());

    // It leaves the table first: its schedule is used up, whatever becomes of the summary.
    const auto ended = aggregated_.extract(due);
    OZRA_CHECK_RESULT(source_->OnAggregationEnd(ended.mapped(), level_));
    return ozra::sOk;
} catch (...) {
    ozra::ManageException(Tracer(), TAG(ProcessSchedule));
    return ozra::sFalse;
}

void EventAggregator::OnGoingToStop() try {
    const ozra::TraceScope scope(Tracer(), u"" TAG(OnGoingToStop));
    UnregisterFromStopNotifier();

    const ozra::sync::Hold lock(lock_);
    if (!std::exchange(controller_, nullptr)) {
        return;
    }
    OZRA_TRACE(Tracer(), kFlow) << TAG(OnGoingToStop) "aggregated events count = " << aggregated_.size();
    for (const auto& [hash, record] : std::exchange(aggregated_, {})) {
        try {
            source_->OnAggregationEnd(record, level_);
        } catch (...) {
            ozra::ManageException(Tracer(), TAG(OnGoingToStop));
        }
    }
} catch (...) {
    ozra::ManageException(Tracer(), TAG(OnGoingToStop));
}

void EventAggregator::UnregisterFromStopNotifier() {
    ozra::sync::Hold lock(lock_);
    const auto notifier = std::move(stopNotifier_);
    lock.Unlock();
    if (notifier) {
        notifier->Unregister(stopListener_.get());
    }
}

ozra::intrusive_ptr<EventAggregator> CreateEventAggregator(ozra::IServiceLocator* locator, ITaskEventProcessor* inner,
                                                           const AggregationSettings& settings, uint32_t level,
                                                           ozra::datetime::Clock clock) {
    return ozra::MakeObject<EventAggregator>(locator, inner, settings, level, clock);
}

}  // namespace product::event_aggregator
