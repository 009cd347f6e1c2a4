/*
 * Translates patch events into Tessel records and sends them through the object given by
 * ITesselObjectProvider. Process picks SendOperation or SendStatus by event type; both stamp the
 * task's identity first and throw if the send fails, which Process turns into a result code.
 */
#include "events/processors/tessel_processor_base.h"
#include "platform/datetime.h"
#include "product/events/updater.h"

namespace product {
namespace {

// Indexed by PatchStatusEvent::status, so the order matters: 0 is installing, 1 and 2 share the
// installation error, 3 is installed, and 6 is rolled back.
constexpr enNotifyIds kEventIdByStatus[] = {
    eNotify_Patch_Installing, eNotify_Patch_InstallationError, eNotify_Patch_InstallationError,
    eNotify_Patch_Installed,  eNotify_Patch_RollingBack,       eNotify_Patch_RollBackError,
    eNotify_Patch_RolledBack,
};

void SendOperation(TesselObject& channel, const TaskDescriptor& task, const PatchOperationEvent& event) {
    PatchOperationReportEvent report;
    WriteTaskIdentity(report, task);
    report.operation = event.operation;
    report.status = event.status;
    report.texts = event.texts;
    // Keeps the low 32 bits: 0x100000005 becomes 5.
    report.fileTimeLow = static_cast<uint32_t>(event.fileTime);
    report.value = event.value;
    report.utcTime = event.utcTime;
    OZRA_CHECK_RESULT(SendReport(channel, report, kPatchOperationMessageClass));
}

void SendStatus(TesselObject& channel, const TaskDescriptor& task, const PatchStatusEvent& event) {
    UpdateResultReport report;
    WriteTaskIdentity(report, task);
    // `utcTime` must become a file time first; `fileTime` below already is one and needs a single
    // conversion.
    report.eventTime = ozra::datetime::FileTimeToTesselTime(ozra::datetime::UtcToFileTime(event.utcTime));
    for (size_t i = 0; i < event.texts.size(); ++i) {
        report.texts[i] = TesselString::FromNative(event.texts[i]);
    }
    report.patchTime = ozra::datetime::FileTimeToTesselTime(event.fileTime);
    report.words = event.words;
    // Guards the table lookup: status 7 throws eNotFound, and since the send comes later, no
    // record goes out.
    if (event.status >= std::size(kEventIdByStatus)) {
        throw ozra::CheckResultFailedException(OZRA_HERE, ozra::kExpressionFailed, ozra::eNotFound);
    }
    report.eventId = kEventIdByStatus[event.status];
    OZRA_CHECK_RESULT(SendReport(channel, report, kUpdateResultMessageClass, kUpdateResultMessageId));
}

class UpdaterEventProcessor : public TesselProcessorBase<ITesselObjectProvider> {
public:
    using TesselProcessorBase::TesselProcessorBase;

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& task, const ozra::anyptr_t& event) override try {
        // Fetched before the event type is known, so a missing object gives an error code even for
        // an unsupported event.
        TesselObject& channel = Channel();
        if (const auto* operation = EventIf<PatchOperationEvent>(event)) {
            SendOperation(channel, task, *operation);
        } else if (const auto* status = EventIf<PatchStatusEvent>(event)) {
            SendStatus(channel, task, *status);
        } else {
            // Returned directly, without an exception, so ManageException is not involved.
            return ozra::eNotSupported;
        }
        return ozra::sOk;
    } catch (...) {
        return ozra::ManageException(Tracer(), "prod_upd_srv\t");
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateUpdaterEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<UpdaterEventProcessor>(locator);
}

}  // namespace product
