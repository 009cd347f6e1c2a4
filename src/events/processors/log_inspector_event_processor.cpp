/*
 * Turns log inspector events into reports. Process first looks the event id up in a table of
 * predefined detections, then tries the custom and the unresolved-user types, and returns
 * eNotSupported for the rest. Predefined and custom detections also send a text to a sink after
 * their report is written. Only custom detections get a text key for aggregation, and the two
 * aggregation callbacks write the start and end reports for them. The aggregation interval comes
 * from an environment setting, with one day as the fallback.
 */
#include "events/processors/event_processor_base.h"
#include "platform/datetime.h"
#include "platform/env_helpers.h"
#include "product/events/log_inspector.h"
#include "product/localization.h"

#define TAG(method) "[product::LogInspectorEventProcessor::" #method "] "

namespace product {
namespace {

constexpr uint64_t kAggregationPeriod = 120 * ozra::datetime::kTicksPerSecond;
constexpr uint32_t kMaxDetectionsInPeriod = 20;
constexpr int64_t kDefaultIntervalSeconds = ozra::datetime::kSecondsPerDay;

struct PredefinedDetection {
    ozra::serid_t eventSerId;
    ozra::serid_t reportSerId;
    enNotifyIds eventId;
};

/// A detection's place here is the index that its report carries.
constexpr PredefinedDetection kLogInspectorEventIndex[] = {
    {BruteForceEvent::kSerId, BruteForceReport::kSerId, eNotify_LogInspector_DetectedBruteForce},
    {EventLogAbuseEvent::kSerId, EventLogAbuseReport::kSerId, eNotify_LogInspector_DetectedWindowsEventLogAbuse},
    {NewServiceEvent::kSerId, NewServiceReport::kSerId, eNotify_LogInspector_DetectedNewServiceInstalled},
    {ExplicitCredentialsEvent::kSerId, ExplicitCredentialsReport::kSerId,
     eNotify_LogInspector_DetectedExplicitCredentials},
    {ForgedKerberosEvent::kSerId, ForgedKerberosReport::kSerId, eNotify_LogInspector_DetectedPossibleKerberosForged},
    {AdminGroupChangeEvent::kSerId, AdminGroupChangeReport::kSerId,
     eNotify_LogInspector_DetectedChangesPrivilegedAdmGroup},
    {NetworkLogonEvent::kSerId, NetworkLogonReport::kSerId, eNotify_LogInspector_DetectedNetworkLogonSession},
};

/// In ticks. It may be negative, which ends an aggregation at once.
int64_t GetAggregationInterval(ozra::ITracer* tracer, ozra::IServiceLocator* locator) {
    constexpr const char* kTag = "[`anonymous-namespace'::GetAggregationInterval] ";
    try {
        OZRA_TRACE(tracer, kFlow) << kTag;
        const int64_t seconds =
            ozra::GetEnvironmentIntSetting<int64_t>(*ozra::GetInterface<ozra::IEnvironment>(locator), tracer,
                                                    u"%LogInspectorAgregationInterval%", kDefaultIntervalSeconds);
        int64_t ticks = 0;
        int64_t end = 0;
        // Both the interval in ticks and the moment it ends must fit a signed 64-bit number. The
        // product is tested first, so a wrapped one is never added to the time. A setting of -60
        // passes, because the end is a minute ago and still positive.
        if (__builtin_mul_overflow(seconds, ozra::datetime::kTicksPerSecond, &ticks) ||
            __builtin_add_overflow(ticks, ozra::datetime::Now(), &end) || end < 0) {
            throw ozra::ResultCodeException(OZRA_HERE, ozra::eNumericOverflow)
                << "interval of " << seconds << " seconds";
        }
        return ticks;
    } catch (...) {
        // Takes the overflow thrown above as well as a failed read, so a bad setting gives one day
        // rather than an error.
        ozra::ManageException(tracer, kTag);
        return kDefaultIntervalSeconds * ozra::datetime::kTicksPerSecond;
    }
}

void SendTextToSink(ozra::IServiceLocator* locator, std::u16string_view text) {
    ozra::intrusive_ptr<ITextMessageSink> sink;
    // Here the sink is required. Callers write their report first, so a missing sink throws after
    // the report has been written.
    OZRA_CHECK_RESULT(ozra::QueryService(locator, sink));
    sink->OnText(ozra::text::ToUtf8(text));
}

template <class Report>
Report MakeTextReport(enNotifyIds eventId, const ozra::wstring_t& text) {
    auto report = MakeReport<Report>(eventId, ReportLevel::kCritical, TaskTypeId::kLogInspector);
    report.text = text;
    return report;
}

class LogInspectorEventProcessor : public ozra::Implements<ITaskEventProcessor, IEventAggregationSource>,
                                   public EventProcessorBase {
public:
    using EventProcessorBase::EventProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override {
        TraceEvent(TAG(Process), event);
        if (const auto* predefined =
                std::ranges::find(kLogInspectorEventIndex, event.serId, &PredefinedDetection::eventSerId);
            predefined != std::end(kLogInspectorEventIndex)) {
            // Finding the id in the table is what allows this cast; every event type listed there
            // must start with the LogInspectorEvent layout.
            SendPredefinedEvent(*predefined, EventWithLayout<LogInspectorEvent>(event).text);
        } else if (const auto* custom = EventIf<CustomDetectionEvent>(event)) {
            ProcessEvent(*custom);
        } else if (const auto* unresolved = EventIf<UnresolvedLocalUserEvent>(event)) {
            ProcessEvent(*unresolved);
        } else {
            OZRA_TRACE(Tracer(), kError) << TAG(Process) ": Unknown event type with serid "
                                         << ozra::trace::FormatHex{event.serId};
            return ozra::eNotSupported;
        }
        return ozra::sOk;
    }

    ozra::result_t OZRA_CALL GetAggregationTraits(ozra::vector_t<AggregationSettings>* settings) override {
        const auto key = [](const ozra::anyptr_t& event) {
            const auto* custom = EventIf<CustomDetectionEvent>(event);
            return custom ? AggregateByText(custom->text) : EventAggregationTraits();
        };
        // The cast keeps the bits of a negative interval: -1 tick becomes 2^64 - 1, and adding
        // that to an unsigned 64-bit time wraps round to one tick earlier.
        const auto interval = static_cast<uint64_t>(GetAggregationInterval(Tracer(), Locator()));
        *settings = {AggregationSettings{kAggregationPeriod, kMaxDetectionsInPeriod, interval, key}};
        return ozra::sOk;
    }

    // The level is ignored because GetAggregationTraits offers just one setting. EventAs throws
    // for anything but a custom detection, the one type given a text key.
    ozra::result_t OZRA_CALL OnAggregationStart(const ozra::anyptr_t& event, uint32_t /*level*/) override {
        WriteReport(MakeTextReport<LogInspectorAggregationStartReport>(
                        eNotify_LogInspector_DetectedCustomAgregationStart, EventAs<CustomDetectionEvent>(event).text),
                    TAG(OnAggregationStart));
        return ozra::sOk;
    }

    ozra::result_t OZRA_CALL OnAggregationEnd(const AggregatedEventRecord& record, uint32_t /*level*/) override {
        auto report = MakeTextReport<LogInspectorAggregationEndReport>(
            eNotify_LogInspector_DetectedCustomAgregationEnd, EventAs<CustomDetectionEvent>(record.event).text);
        report.totals = TotalsOf(record);
        WriteReport(report, TAG(OnAggregationEnd));
        return ozra::sOk;
    }

private:
    void SendPredefinedEvent(const PredefinedDetection& detection, const ozra::wstring_t& text) const {
        auto report = MakeTextReport<LogInspectorPredefinedReport>(detection.eventId, text);
        // The reference must point into the table itself, not to a copy, for this subtraction to
        // give the position: NewServiceEvent yields 2. Moving or inserting rows changes the
        // numbers in the reports.
        report.index = &detection - kLogInspectorEventIndex;
        // One C++ type serves for the reports of all predefined detections; the id from the table
        // tells the writer which one it is, so their layouts must match.
        WriteReport({&report, detection.reportSerId}, "[`anonymous-namespace'::SendPredefinedEvent] ");

        ozra::wstring_t localized;
        // The sink gets the localized text for the event id, not the text carried by the event.
        OZRA_CHECK_RESULT(ozra::GetInterface<ILocalizationProvider>(Locator())->GetStringFromLocalizer(
            u"report\\event_id", ToString(detection.eventId), &localized));
        SendTextToSink(Locator(), localized);
    }

    void ProcessEvent(const CustomDetectionEvent& event) const {
        auto report = MakeTextReport<LogInspectorCustomReport>(eNotify_LogInspector_DetectedCustom, event.text);
        report.details = event.details;
        WriteReport(report, TAG(ProcessEvent));
        SendTextToSink(Locator(), event.text);
    }

    // Writes a report alone; the sink is not told.
    void ProcessEvent(const UnresolvedLocalUserEvent& event) const {
        WriteReport(MakeTextReport<LogInspectorUnresolvedUserReport>(eNotify_LogInspector_UnresolvedLocalUserReport,
                                                                     event.text),
                    TAG(ProcessEvent));
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateLogInspectorEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<LogInspectorEventProcessor>(locator);
}

}  // namespace product
