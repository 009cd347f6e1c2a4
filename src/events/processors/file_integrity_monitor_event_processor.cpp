/*
 * Turns file integrity events into reports, singly through Process or grouped through the
 * aggregation callbacks. GetAggregationTraits hands out two keys, the changed object and the rule
 * name, and the level given to the callbacks tells which one applies. Single changes and
 * aggregation ends share DescribeChange, which looks up the rule's scopes in the current task
 * settings. File changes also go to an optional sink, from Process and at the end of an
 * aggregation but not at its start.
 */
#include "common/well_formed_utf8.h"
#include "events/processors/event_processor_base.h"
#include "platform/datetime.h"
#include "product/events/file_integrity_monitor.h"
#include "product/tasks/task_manager.h"

#define TAG(method) "[product::FileIntegrityMonitorEventProcessor::" #method "] "

namespace product {
namespace {

constexpr uint64_t kAggregationPeriod = ozra::datetime::kTicksPerMinute;
constexpr uint64_t kResetInterval = 24 * ozra::datetime::kTicksPerHour;
constexpr uint32_t kMaxChangesOfObject = 5;
constexpr uint32_t kMaxChangesUnderRule = 10;

// The member pointer is captured by value, so one lambda body serves both keys and stays valid
// after this function returns. Two changes with the same text in that member get the same key;
// other event types get default traits.
AggregationSettings AggregateBy(ozra::wstring_t FileChangeEvent::*text, uint32_t maxChanges) {
    return {kAggregationPeriod, maxChanges, kResetInterval, [text](const ozra::anyptr_t& event) {
                const auto* change = EventIf<FileChangeEvent>(event);
                return change ? AggregateByText(change->*text) : EventAggregationTraits();
            }};
}

ozra::wstring_t Join(std::span<const ozra::wstring_t> texts) {
    ozra::wstring_t joined;
    ozra::text::TextWriter writer(joined);
    ozra::FormatRange(writer, texts.begin(), texts.end(), ";");
    return joined;
}

template <class Report>
Report MakeIntegrityReport(enNotifyIds eventId, IntegritySeverity severity) {
    constexpr ReportLevel kLevels[] = {ReportLevel::kInfo, ReportLevel::kWarning, ReportLevel::kCritical};
    const auto index = static_cast<size_t>(severity);
    // The severity comes from the event and indexes the array, so it is checked first: 1 selects
    // kWarning, while 3 throws.
    OZRA_CHECK(index < std::size(kLevels));
    return MakeReport<Report>(eventId, kLevels[index], TaskTypeId::kFileIntegrityMonitor);
}

/// Joined. The settings are read anew each time.
ozra::wstring_t FindRuleScopes(ozra::IServiceLocator* locator, const ozra::wstring_t& ruleName) {
    ozra::intrusive_ptr<ITaskManager> taskManager;
    OZRA_CHECK_RESULT(QueryPairOrFallback(locator, taskManager));
    ozra::intrusive_ptr<ITaskProfile> profile;
    OZRA_CHECK_RESULT(taskManager->OpenProfile("FileIntegrityMonitor", profile.Ref()));
    OZRA_CHECK(profile);
    ozra::anyptr_t settings;
    uint32_t revision = 0;
    OZRA_CHECK_RESULT(profile->GetSettings(ITaskProfile::kActualSettings, &settings, &revision, 0));

    // This reference leads into the object behind settings, so settings must stay in scope until
    // Join has built its own string.
    const auto& rules = EventAs<FileIntegrityMonitorSettings>(settings).rules;
    const auto rule = std::ranges::find(rules, ruleName, &FileIntegrityMonitorSettings::Rule::name);
    // An event can name a rule that the current settings no longer hold; this then throws instead
    // of reading past the end.
    OZRA_CHECK(rule != rules.end());
    return Join(rule->scopes);
}

void NotifyFileChange(ozra::IServiceLocator* locator, const FileChangeEvent& event) {
    // The sink is optional: when the service cannot be found, the change is skipped here and the
    // caller goes on to its report.
    if (ozra::intrusive_ptr<IFileChangeSink> sink; ozra::Succeeded(ozra::QueryService(locator, sink))) {
        sink->OnFileChange({.object = ToWellFormedUtf8(event.object),
                            .digest32 = event.digest32,
                            .digest16 = event.digest16,
                            .flagClear = event.flag == 0,
                            .value = event.value});
    }
}

class FileIntegrityMonitorEventProcessor : public ozra::Implements<ITaskEventProcessor, IEventAggregationSource>,
                                           public EventProcessorBase {
public:
    using EventProcessorBase::EventProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override {
        TraceEvent(TAG(Process), event);
        if (const auto* notFound = EventIf<ObjectsNotFoundEvent>(event)) {
            ProcessEvent(*notFound);
        } else if (const auto* change = EventIf<FileChangeEvent>(event)) {
            ProcessEvent(*change);
        } else {
            throw INVALID_EVENT_ERROR() << "invalid event serId received: 0x" << ozra::text::Hex(event.serId);
        }
        return ozra::sOk;
    }

    /// In the order of `FileChangeAggregation`.
    ozra::result_t OZRA_CALL GetAggregationTraits(ozra::vector_t<AggregationSettings>* settings) override {
        *settings = {AggregateBy(&FileChangeEvent::object, kMaxChangesOfObject),
                     AggregateBy(&FileChangeEvent::ruleName, kMaxChangesUnderRule)};
        return ozra::sOk;
    }

    ozra::result_t OZRA_CALL OnAggregationStart(const ozra::anyptr_t& event, uint32_t level) override {
        const auto& change = EventAs<FileChangeEvent>(event);
        auto report = MakeIntegrityReport<FileChangeAggregationStartReport>(
            eNotify_FileIntegrityMonitor_AggregationStart, change.severity);
        report.severity = change.severity;
        // The cast itself accepts any number; the else branch below refuses one that is neither
        // kByObject nor kByRule.
        report.aggregation = FileChangeAggregation{level};
        // Changes grouped by object share the object text, so the report can name it. Under a rule
        // the objects may differ, so the report carries the description instead.
        if (report.aggregation == FileChangeAggregation::kByObject) {
            report.object = change.object;
        } else {
            OZRA_CHECK(report.aggregation == FileChangeAggregation::kByRule);
            report.description = change.description;
        }
        WriteReport(report);
        return ozra::sOk;
    }

    // DescribeChange runs before the sink is told, so a failed rule lookup ends here with neither
    // sink call nor report. Standard exceptions become the result that ManageException returns.
    ozra::result_t OZRA_CALL OnAggregationEnd(const AggregatedEventRecord& record, uint32_t level) override try {
        const auto& change = EventAs<FileChangeEvent>(record.event);
        auto report =
            DescribeChange<FileChangeAggregationEndReport>(eNotify_FileIntegrityMonitor_AggregationEnd, change);
        if (FileChangeAggregation{level} == FileChangeAggregation::kByObject) {
            report.object = change.object;
        }
        report.totals = TotalsOf(record);
        NotifyFileChange(Locator(), change);
        WriteReport(report);
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), TAG(OnAggregationEnd));
    }

private:
    void ProcessEvent(const ObjectsNotFoundEvent& event) const {
        auto report =
            MakeIntegrityReport<ObjectsNotFoundReport>(eNotify_FileIntegrityMonitor_NotFoundObjects, event.severity);
        report.description = event.description;
        report.ruleScopes = FindRuleScopes(Locator(), event.ruleName);
        // The middle separator is added even when a list is empty. Second objects a and b with
        // first object c give a;b;c.
        report.objects = Join(event.secondObjects) + u";" + Join(event.firstObjects);
        WriteReport(report);
    }

    void ProcessEvent(const FileChangeEvent& event) const {
        // Told first, so the sink learns of the change even if the rule lookup or the write below
        // throws.
        NotifyFileChange(Locator(), event);
        auto report = DescribeChange<FileChangedReport>(eNotify_FileIntegrityMonitor_FileChanged, event);
        report.object = event.object;
        WriteReport(report);
    }

    // Leaves object unset, since an aggregation by rule may cover more than one object; callers
    // fill it in where it applies.
    template <class Report>
    Report DescribeChange(enNotifyIds eventId, const FileChangeEvent& change) const {
        auto report = MakeIntegrityReport<Report>(eventId, change.severity);
        report.severity = change.severity;
        report.detail = change.detail;
        report.description = change.description;
        report.ruleScopes = FindRuleScopes(Locator(), change.ruleName);
        return report;
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateFileIntegrityMonitorEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<FileIntegrityMonitorEventProcessor>(locator);
}

}  // namespace product
