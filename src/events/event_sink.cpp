/*
 * Builds the processors for all known task types once and then hands each published event to those
 * registered for its task's type. The constructor walks a static table, wraps each processor in
 * the aggregators it asks for, and files it under its task names. Publish first runs the matching
 * processors through Dispatch and then the catch-all processor, which gets events of unknown task
 * types too. An exception in one processor stays in Dispatch, so the others and the catch-all
 * still run.
 */
#include "events/event_sink.h"

#include "product/events/prevention.h"
#include "product/events/quarantine.h"

namespace product {
namespace {

constexpr const char* kPublishTag = "[product::EventSink::Publish] ";

struct Registration {
    std::array<std::u16string_view, 3> taskTypes;  ///< Unused ones are empty.
    CreateProcessorFunction* create;
};

// One row makes one processor, which its names share: updater and rollback events reach the same
// object. Names must fill a row from the left, since the first empty one ends the list.
constexpr Registration kRegistrations[] = {
    {{task_type::kPrevention, task_type::kTundraPrevention, task_type::kAnvilPrevention},
     CreatePreventionEventProcessor},
    {{task_type::kQuarantineFile, task_type::kGetFile}, CreateQuarantineEventProcessor},
    {{u"ids"}, CreateIdsEventProcessor},
    {{u"MacSpoofingProtection"}, CreateMacSpoofingProtectionEventProcessor},
    {{u"httpscan"}, CreateWebAVEventProcessor},
    {{u"webctl"}, CreateWebControlEventProcessor},
    {{u"cloudctl"}, CreateCasbEventProcessor},
    {{u"antiapt"}, CreateAntiAptEventProcessor},
    {{u"appctla"}, CreateEacEventProcessor},
    {{u"hipstask"}, CreateHipsEventProcessor},
    {{u"firewall"}, CreateFirewallEventProcessor},
    {{u"updater", u"rollback"}, CreateUpdaterEventProcessor},
    {{u"wipe"}, CreateWipeEventProcessor},
    {{u"log_inspector"}, CreateLogInspectorEventProcessor},
    {{u"xdr_tundra_connector"}, CreateEdrTundraEventProcessor},
    {{u"file_integrity_monitor"}, CreateFileIntegrityMonitorEventProcessor},
    {{u"tundra_yara_scan_task_type"}, CreateYaraEventProcessor},
};

}  // namespace

EventSink::EventSink(ozra::IServiceLocator* locator, ozra::datetime::Clock clock) : LocatorBoundBase(locator) {
    const ozra::TraceScope scope(Tracer(), u"[product::EventSink::EventSink] ");
    for (const auto& [taskTypes, create] : kRegistrations) {
        // A row with one name gives a span of one; a row with all three used finds no empty name
        // and gives the whole array.
        const std::span names(taskTypes.begin(), std::ranges::find(taskTypes, std::u16string_view()));
        RegisterTaskEventProcessor(names, WrapWithAggregators(create(locator), clock));
    }
    OZRA_CHECK_RESULT(ozra::QueryService(locator, catchAll_));
    OZRA_TRACE(Tracer(), kFlow) << "product::EventSink::EventSink: Ok";
}

EventSink::Entry EventSink::WrapWithAggregators(ozra::intrusive_ptr<ITaskEventProcessor> processor,
                                                ozra::datetime::Clock clock) const {
    Entry entry{std::move(processor), {}};
    ozra::intrusive_ptr<IEventAggregationSource> source;
    // A processor that offers no aggregation settings is used directly, with no controllers.
    if (ozra::Failed(ozra::QueryInterface(entry.processor.get(), source))) {
        return entry;
    }

    ozra::vector_t<AggregationSettings> settings;
    OZRA_CHECK_RESULT(source->GetAggregationTraits(&settings));
    // Each round wraps the result of the one before. With two settings, level 0 wraps the
    // processor, level 1 wraps level 0, and level 1 ends up in the entry.
    for (uint32_t level = 0; level < settings.size(); ++level) {
        const auto aggregator =
            event_aggregator::CreateEventAggregator(Locator(), entry.processor.get(), settings[level], level, clock);
        auto& controller = entry.controllers.emplace_back();
        OZRA_CHECK_RESULT(ozra::GetInterface<IEventScheduler>(Locator())->Register(aggregator.get(), controller.Ref()));
        // The controller exists only once the scheduler has registered the aggregator, so it is
        // handed over afterwards.
        aggregator->SetScheduleController(controller.get());
        entry.processor = aggregator;
    }
    return entry;
}

void EventSink::RegisterTaskEventProcessor(std::span<const std::u16string_view> names, Entry entry) {
    entries_.push_back(std::move(entry));
    for (const std::u16string_view name : names) {
        OZRA_TRACE(Tracer(), kFlow) << "product::EventSink::RegisterTaskEventProcessor:  register processor for '"
                                    << name << "' task";
        // The entry was pushed just before, so its index is the size less one. Indexes stay valid
        // when the vector grows, which pointers to its elements would not.
        entriesByTaskType_[name].push_back(entries_.size() - 1);
    }
}

ozra::result_t EventSink::Publish(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) try {
    // Declared outside the condition so that a scope begun there lasts until both processing steps
    // are done. The text is built only when the trace level will show it.
    ozra::TraceScope scope;
    if (ozra::trace::IsLevelEnabled(Tracer(), ozra::TraceLevel::kFlow)) {
        ozra::wstring_t name;
        ozra::text::TextWriter writer(name);
        WriteTaskDescriptor(writer << kPublishTag << "taskDescriptor: ", taskDescriptor)
            << ", event serId: 0x" << ozra::text::Hex(event.serId);
        scope.Begin(Tracer(), name);
    }
    Dispatch(taskDescriptor, event);
    catchAll_->Process(taskDescriptor, event);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

void EventSink::Dispatch(const TaskDescriptor& taskDescriptor, const ozra::anyptr_t& event) const {
    const auto found = entriesByTaskType_.find(taskDescriptor.type);
    if (found == entriesByTaskType_.end()) {
        OZRA_TRACE(Tracer(), kWarning) << kPublishTag << "Event processor wasn't found";
        // Not an error for Publish, which goes on to the catch-all processor.
        return;
    }
    for (const size_t index : found->second) {
        try {
            entries_[index].processor->Process(taskDescriptor, event);
        } catch (...) {
            ozra::ManageException(Tracer(), kPublishTag);
        }
    }
}

}  // namespace product
