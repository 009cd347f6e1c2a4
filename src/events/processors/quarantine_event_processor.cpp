/*
 * Turns quarantine outcomes into reports for the host and requests a computer restart where a
 * success event needs one. Process tells failure from success by event type and passes a Context
 * to the matching handler, which picks ReportKind entries by the event's initiator and hands them
 * to WriteQuarantineReport. That method fills the part shared by the layouts, looks up the task's
 * description and writes a host copy through IReportWriter. Failed checks throw, and Process turns
 * a std::exception into a result code. The class declares no data members, so one event leaves
 * nothing in it for the next.
 */
#include "common/reports.h"
#include "events/processors/event_access.h"
#include "events/processors/processors.h"
#include "ozra/object/object.h"
#include "platform/checks.h"
#include "platform/hex.h"
#include "platform/ozra_struct_to_json.h"
#include "product/events/quarantine.h"
#include "product/tasks/task_manager.h"

// Expands to adjacent narrow literals, so it can be joined to further literals at compile time.
#define TAG(method) "product::QuarantineEventProcessor::" #method ": "

namespace product {
namespace {

// `serId` tells CopyForHost which layout the record has, so it must match the record type passed
// along with it; `eventId` and `level` go into the report header.
struct ReportKind {
    ozra::serid_t serId;
    enNotifyIds eventId;
    ReportLevel level;
};

// `taskTypeId` goes into the header of each report written for this initiator.
struct InitiatorReports {
    TaskTypeId taskTypeId;
    ReportKind success;
    ReportKind failed;
    ReportKind deleted;
    ReportKind deletedOnReboot;
};

/// By initiator.
constexpr InitiatorReports kQuarantineEventInfoTable[] = {
    {TaskTypeId::kPrevention,
     {PreventionQuarantineSuccessReport::kSerId, eNotify_Prevention_Object_Quarantine_Success, ReportLevel::kInfo},
     {PreventionQuarantineFailedReport::kSerId, eNotify_Prevention_Object_Quarantine_Failed, ReportLevel::kCritical},
     {PreventionQuarantineDeleteReport::kSerId, eNotify_Prevention_ObjectQuarantineDelete, ReportLevel::kInfo},
     {PreventionQuarantineDeleteOnRebootReport::kSerId, eNotify_Prevention_ObjectQuarantineDeleteOnReboot,
      ReportLevel::kWarning}},
    {TaskTypeId::kSandbox,
     {SandboxQuarantineSuccessReport::kSerId, eNotify_Sandbox_Object_Quarantine_Success, ReportLevel::kInfo},
     {SandboxQuarantineFailedReport::kSerId, eNotify_Sandbox_Object_Quarantine_Failed, ReportLevel::kCritical},
     {SandboxQuarantineDeleteReport::kSerId, eNotify_Sandbox_ObjectQuarantineDelete, ReportLevel::kInfo},
     {SandboxQuarantineDeleteOnRebootReport::kSerId, eNotify_Sandbox_ObjectQuarantineDeleteOnReboot,
      ReportLevel::kWarning}},
};

/// For a file that was only copied.
constexpr NotificationOptions kGetFileOptions = {.flags = 1};

// The initiator's numeric value is the row index, so the table must keep the order of
// QuarantineInitiator. With two rows, 0 gives the prevention row, 1 the sandbox row, and 2 throws
// eInvalidType. The cast to unsigned turns a negative value into a large one, which the same check
// refuses. The returned reference points into the static table and stays valid.
const InitiatorReports& ReportsOf(QuarantineInitiator initiator) {
    const auto index = static_cast<uint32_t>(initiator);
    if (index >= std::size(kQuarantineEventInfoTable)) {
        throw ozra::CheckResultFailedException(OZRA_HERE, ozra::kExpressionFailed, ozra::eInvalidType)
            << "Invalid InitiatorType: " << index;
    }
    return kQuarantineEventInfoTable[index];
}

// Opens the profile named after the task and reads its "description" property. A failure throws,
// so a report whose description can't be read is not written.
ozra::wstring_t DescriptionOf(ITaskManager& taskManager, const TaskDescriptor& task) {
    ozra::intrusive_ptr<ITaskProfile> profile;
    OZRA_CHECK_RESULT(taskManager.OpenProfile(ozra::text::ToUtf8(task.name), profile.Ref()));
    // Catches a call that reports success but gives no profile.
    OZRA_CHECK(profile);
    ozra::string_t description;
    OZRA_CHECK_RESULT(profile->GetProperty("description", &description));
    return platform::util::Utf8ToWide(description);
}

class QuarantineEventProcessor : public ozra::Implements<ITaskEventProcessor>, public ozra::ServiceLocatorHolder {
public:
    // Creation fails unless the "Edr" or the "Sandbox" profile opens. The "Sandbox" profile is
    // tried only after "Edr" has failed, and neither is kept: the opening serves as a check.
    explicit QuarantineEventProcessor(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {
        const auto taskManager = GetTaskManager();
        if (ozra::intrusive_ptr<ITaskProfile> profile; ozra::Failed(taskManager->OpenProfile("Edr", profile.Ref()))) {
            OZRA_CHECK_RESULT_MSG(taskManager->OpenProfile("Sandbox", profile.Ref()),
                                  "Quarantine events require QRN_PROFILE_EDR or QRN_PROFILE_SANDBOX");
        }
    }

    // An event that is neither a failure nor a success throws inside the function's try block, so
    // the caller gets the code from ManageException rather than the exception.
    ozra::result_t OZRA_CALL Process(const TaskDescriptor& task, const ozra::anyptr_t& event) override try {
        OZRA_TRACE(Tracer(), kFlow) << TAG(Process) "New quarantine event received serId: "
                                    << FormatStructTypeName(Locator(), event.serId);
        const auto taskManager = GetTaskManager();
        if (const auto* failure = EventIf<QuarantineFailureEvent>(event)) {
            OnObjectQuarantineFailed({TAG(OnObjectQuarantineFailed), *taskManager, task}, *failure);
        } else if (const auto* success = EventIf<QuarantineSuccessEvent>(event)) {
            OnObjectQuarantineSuccess({TAG(OnObjectQuarantineSuccess), *taskManager, task}, *success);
        } else {
            throw INVALID_EVENT_ERROR() << "invalid event serId received: "
                                        << FormatStructTypeName(Locator(), event.serId).view();
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), TAG(Process));
    }

private:
    // Holds references to the task and to the task manager that Process keeps alive, so it must
    // not outlive that call.
    struct Context {
        const char* tag;
        ITaskManager& taskManager;
        const TaskDescriptor& task;
    };

    ozra::intrusive_ptr<ITaskManager> GetTaskManager() const {
        ozra::intrusive_ptr<ITaskManager> taskManager;
        OZRA_CHECK_RESULT(QueryPairOrFallback(Locator(), taskManager));
        return taskManager;
    }

    void TraceEvent(const Context& context, const ozra::anyptr_t& event) const {
        OZRA_TRACE(Tracer(), kFlow) << context.tag << "taskName: " << context.task.name
                                    << ", event: " << EventJson(Locator(), event);
    }

    // A success gives one or two reports. With `deleted` and `needsRestart` both set, it writes
    // `success`, then `deletedOnReboot`, then requests the restart; with `deleted` alone,
    // `success` and `deleted`; with `needsRestart` alone, just `success` before the request.
    void OnObjectQuarantineSuccess(const Context& context, const QuarantineSuccessEvent& event) const {
        // The `u""` prefix makes the whole concatenated literal char16_t.
        const ozra::TraceScope scope(Tracer(), u"" TAG(OnObjectQuarantineSuccess));
        TraceEvent(context, ozra::anyptr_t(&event));
        const InitiatorReports& reports = ReportsOf(event.initiator);
        QuarantineReportRecord report;
        WriteQuarantineReport(context, event, reports.success, report);
        if (event.deleted) {
            WriteQuarantineReport(context, event, event.needsRestart ? reports.deletedOnReboot : reports.deleted,
                                  report);
        }
        // Comes after the reports: if writing one throws, no restart is requested.
        if (event.needsRestart) {
            RequestRestart();
        }
    }

    void OnObjectQuarantineFailed(const Context& context, const QuarantineFailureEvent& event) const {
        const ozra::TraceScope scope(Tracer(), u"" TAG(OnObjectQuarantineFailed));
        TraceEvent(context, ozra::anyptr_t(&event));
        QuarantineFailureRecord report;
        // Set before the write, since WriteQuarantineReport sends the record. It fills the shared
        // base part and leaves this field alone.
        report.result =
            event.result == ozra::eProhibited ? QuarantineFailureRecord::kQuarantineProhibited : event.result;
        WriteQuarantineReport(context, event, ReportsOf(event.initiator).failed, report);
    }

    /// `report` is, or starts, a record of the kind's layout.
    void WriteQuarantineReport(const Context& context, const auto& event, const ReportKind& kind,
                               QuarantineReportRecord& report) const {
        OZRA_TRACE(Tracer(), kFlow) << context.tag << "WriteQuarantineReport for "
                                    << FormatStructTypeName(Locator(), kind.serId);
        // Assigns just the header part of the record. The rest is assigned below, absent digests
        // as empty strings, so a record used for a second report carries nothing over from the
        // first.
        static_cast<ReportHeader&>(report) =
            MakeReportHeader(kind.eventId, kind.level, ReportsOf(event.initiator).taskTypeId);
        report.objectPath = platform::util::Utf8ToWide(event.object.path);
        report.digest16 = event.object.digest16 ? ozra::text::HexText(*event.object.digest16) : ozra::wstring_t();
        report.digest32 = event.object.digest32 ? ozra::text::HexText(*event.object.digest32) : ozra::wstring_t();
        report.detailText = event.detail.text;
        report.detailNumber = event.detail.number;
        report.taskDescription = DescriptionOf(context.taskManager, context.task);

        const auto writer = ozra::GetInterface<IReportWriter>(Locator());
        // The pointer and `kind.serId` travel as a pair because `report` may be the base part of a
        // larger record, such as QuarantineFailureRecord.
        const auto copy = CopyForHost(Locator(), {&report, kind.serId});
        // `deleted` decides the call for failure events too: without it the report goes out with
        // kGetFileOptions.
        OZRA_CHECK_RESULT_MSG(event.deleted ? writer->Write(copy) : writer->WriteWithOptions(copy, kGetFileOptions),
                              "Failed to write report");
    }

    void RequestRestart() const {
        ozra::intrusive_ptr<IRebootRequest> request;
        OZRA_CHECK_RESULT(ozra::GetInterface<IRebootRequestService>(Locator())->GetRebootRequest(request.Ref()));
        OZRA_CHECK(request);
        request->RequestRestart(IRebootRequest::kComputerRestart, 0);
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateQuarantineEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<QuarantineEventProcessor>(locator);
}

}  // namespace product
