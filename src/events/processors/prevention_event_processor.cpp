/*
 * Turns blocked process starts, documents and scripts into prevention reports. Process finds the
 * event's row in kKinds, which supplies the report type, the three possible notification ids and
 * the trace tag; MakePreventionReport fills the common part, and documents and scripts get their
 * document fields added. Write then sends the record, plainly or with the event's own balloon
 * choice, depending on which features are installed. Standard exceptions on the way end as the
 * result of ManageException.
 */
#include "events/processors/event_processor_base.h"
#include "ozra/text/string_ops.h"
#include "platform/hex.h"
#include "platform/ozra_struct_to_json.h"
#include "product/events/prevention.h"

namespace product {
namespace {

constexpr const char* kProcessTag = "product::PreventionEventProcessor::Process: ";

struct PreventionKind {
    ozra::serid_t eventSerId;
    ozra::serid_t reportSerId;
    enNotifyIds blocked;
    enNotifyIds audited;
    enNotifyIds notBlocked;
    const char* tag;
};

// A row is enough for a new kind only if its event has the DocumentPreventionEvent layout, because
// Process reads every kind but the process start that way.
constexpr PreventionKind kKinds[] = {
    {StartProcessBlockedEvent::kSerId, StartProcessBlockedReport::kSerId, eNotify_Prevention_Process_Start_Blocked,
     eNotify_Prevention_Process_Start_Blocked_Audit_Mode, eNotify_Prevention_Process_Start_Not_Blocked,
     "`anonymous-namespace'::ProcessStartProcessBlockedEvent: "},
    {OpenDocumentBlockedEvent::kSerId, OpenDocumentBlockedReport::kSerId, eNotify_Prevention_Object_Blocked,
     eNotify_Prevention_Object_Blocked_Audit_Mode, eNotify_Prevention_Object_Not_Blocked,
     "`anonymous-namespace'::ProcessOpenDocumentBlockedEvent: "},
    {LoadScriptBlockedEvent::kSerId, LoadScriptBlockedReport::kSerId, eNotify_Prevention_Script_Execution_Blocked,
     eNotify_Prevention_Script_Execution_Blocked_Audit_Mode, eNotify_Prevention_Script_Execution_Not_Blocked,
     "`anonymous-namespace'::ProcessLoadScriptBlockedEvent: "},
};

TaskTypeId TaskTypeIdOf(std::u16string_view taskType) {
    if (taskType == task_type::kTundraPrevention) {
        return TaskTypeId::kTundra;
    }
    // Any other task type, an unknown one included, counts as kPrevention.
    return taskType == task_type::kAnvilPrevention ? TaskTypeId::kAnvil : TaskTypeId::kPrevention;
}

bool IsFeatureInstalled(ozra::IServiceLocator* locator, const char* feature) {
    ozra::intrusive_ptr<IFeatureQuery> query;
    // A failed query throws, so it is not mistaken for a feature that is absent.
    OZRA_CHECK_RESULT(ozra::QueryService(locator, query));
    bool installed = false;
    OZRA_CHECK_RESULT(query->IsInstalled(feature, &installed));
    return installed;
}

template <class Report>
Report MakePreventionReport(const PreventionKind& kind, const TaskDescriptor& task, const PreventionEvent& event) {
    // Audit mode wins over notBlocked: with both set, the audited id is used and the level is
    // kWarning. With neither set, the blocked id goes out as kCritical.
    const enNotifyIds unaudited = event.notBlocked ? kind.notBlocked : kind.blocked;
    auto report =
        MakeReport<Report>(event.auditMode ? kind.audited : unaudited,
                           event.auditMode ? ReportLevel::kWarning : ReportLevel::kCritical, TaskTypeIdOf(task.type));
    const auto [folder, fileName] = ozra::text::SplitPath(event.path);
    PreventedApplication& application = report.application;
    application.user = event.user;
    // For display an empty name falls back to the file name, while application.name below stays
    // empty.
    application.displayName = event.name.empty() ? fileName : event.name.view();
    application.folder = folder;
    application.processId = event.processId;
    application.path = event.path;
    application.fileName = fileName;
    application.name = event.name;
    application.digest16 = ozra::text::HexText(event.digest16);
    application.digest32 = ozra::text::HexText(event.digest32);
    report.flags = event.flags;
    return report;
}

class PreventionEventProcessor : public ozra::Implements<ITaskEventProcessor>, public EventProcessorBase {
public:
    using EventProcessorBase::EventProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& task, const ozra::anyptr_t& event) override try {
        OZRA_TRACE(Tracer(), kFlow) << kProcessTag << "New prevention event received: "
                                    << FormatStructTypeName(Locator(), event.serId);
        const auto* kind = std::ranges::find(kKinds, event.serId, &PreventionKind::eventSerId);
        if (kind == std::end(kKinds)) {
            throw INVALID_EVENT_ERROR() << "invalid event serId received: 0x" << ozra::text::Hex(event.serId);
        }
        OZRA_TRACE(Tracer(), kFlow) << kind->tag << "event: " << EventJson(Locator(), event);

        if (const auto* start = EventIf<StartProcessBlockedEvent>(event)) {
            Write(*kind, MakePreventionReport<StartProcessBlockedReport>(*kind, task, *start), start->balloon);
            return ozra::sOk;
        }
        // The table lookup and the branch above leave only the document and script kinds here, so
        // both can be read through their shared layout.
        const auto& document = EventWithLayout<DocumentPreventionEvent>(event);
        auto report = MakePreventionReport<DocumentPreventionReport>(*kind, task, document);
        report.documentDigest32 = ozra::text::HexText(document.documentDigest32);
        report.documentDigest16 = ozra::text::HexText(document.documentDigest16);
        report.documentPath = document.documentPath;
        Write(*kind, report, document.balloon);
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), kProcessTag);
    }

private:
    /// `report` is the start of a record of the kind's type.
    void Write(const PreventionKind& kind, const ReportHeader& report, bool balloon) const {
        // The address of the header is taken for that of the whole report, so ReportHeader must
        // lie at its very start. The id from the row tells the real type.
        const ozra::anyptr_t record(&report, kind.reportSerId);
        const bool antiApt = IsFeatureInstalled(Locator(), "AntiAPTFeature");
        const bool standalone = IsFeatureInstalled(Locator(), "StandaloneTundraFeature");
        // With neither feature installed the record goes out plainly and the event's balloon
        // choice is not used.
        if (!antiApt && !standalone) {
            WriteReport(record);
            return;
        }

        OZRA_TRACE(Tracer(), kDetail) << kind.tag << " Prevention event's balloon option is forced to: "
                                      << (balloon ? "true" : "false");
        NotificationOptions options;
        OZRA_CHECK_RESULT(ozra::GetInterface<IEventNotifier>(Locator())->GetNotificationOptions(
            report.taskTypeId, report.level, report.eventId, &options));
        // Only this option is replaced; the others keep what the notifier gave for this task type,
        // level and event id.
        options.balloon = balloon;
        OZRA_CHECK_RESULT(Writer().WriteWithOptions(CopyForHost(Locator(), record), options));
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreatePreventionEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<PreventionEventProcessor>(locator);
}

}  // namespace product
