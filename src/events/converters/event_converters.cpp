#include "events/converters/event_converters.h"

#include "common/process_lookup.h"
#include "events/converters/account_names.h"
#include "events/converters/application_info_provider.h"
#include "ozra/text/string_ops.h"

namespace {

constexpr uint64_t kNoPid = 0;
constexpr uint64_t kUnknownPid = UINT64_MAX;
constexpr uint32_t kSystemPid = 4;

ozra::intrusive_ptr<product::IProcess> FindProcess(product::IProcessMonitor* monitor, uint64_t pid) {
    OZRA_CHECK(monitor);
    return pid > UINT32_MAX ? product::ProcessByUniqueId(*monitor, pid)
                            : product::ProcessByPid(*monitor, static_cast<uint32_t>(pid));
}

uint64_t ApplicationIdOf(product::IProcess& process) {
    ozra::intrusive_ptr<product::IApplication> application;
    if (OZRA_CHECK_RESULT(process.GetHostApplication(application.Ref())) == ozra::sFalse) {
        OZRA_CHECK_RESULT(process.GetApplication(application.Ref()));
    }
    OZRA_CHECK(application);
    uint64_t id = product::application_id::kNone;
    OZRA_CHECK_RESULT(application->GetId(&id));
    return id;
}

}  // namespace

namespace process_notification {

void FillAppInfo(uint64_t& pid, uint64_t& applicationId, product::IProcessMonitor* processMonitor,
                 ozra::ITracer* tracer) noexcept {
    namespace application_id = product::application_id;

    OZRA_TRACE(tracer, kFlow) << "bl\tprocess_notification:FillAppInfo pid: " << pid;
    if (pid == kNoPid || applicationId != application_id::kNone) {
        return;
    }
    if (pid == kUnknownPid) {
        applicationId = application_id::kUnknownProcess;
        return;
    }
    if (static_cast<uint32_t>(pid) == kSystemPid) {
        pid = kSystemPid;
        applicationId = application_id::kSystem;
        return;
    }

    try {
        const auto process = FindProcess(processMonitor, pid);
        uint32_t internalPid = 0;
        OZRA_CHECK_RESULT(process->GetPid(&internalPid));
        applicationId = ApplicationIdOf(*process);
        const uint64_t nativePid = std::exchange(pid, product::reporting::WidenPid(internalPid));
        OZRA_TRACE(tracer, kFlow) << "bl\tnative PID = " << nativePid << ", our AppID = " << applicationId;
    } catch (...) {
        // A process that has ended is an ordinary case; the invalid id says enough.
    }
    if (applicationId == application_id::kNone) {
        applicationId = application_id::kInvalid;
    }
}

}  // namespace process_notification

namespace product::reporting {
namespace {

constexpr const char* kApplicationTag = "\tproduct::reporting::ConvertToApplication: ";
constexpr const char* kUserTag = "\tproduct::reporting::ConvertToUser: ";

}  // namespace

ApplicationKind ApplicationKindOf(uint64_t applicationId) noexcept {
    switch (applicationId) {
        case application_id::kNone:
            return ApplicationKind::kNone;
        case application_id::kSystem:
            return ApplicationKind::kSystem;
        case application_id::kUnknownProcess:
            return ApplicationKind::kUnknownProcess;
        default:
            return ApplicationKind::kRegular;
    }
}

void ConvertToApplication(ozra::IServiceLocator* locator, uint64_t pid, uint64_t applicationId,
                          Application& application) {
    const auto tracer = ozra::GetInterface<ozra::ITracer>(locator);
    OZRA_TRACE(tracer, kFlow) << kApplicationTag << " pid: " << pid << " appid: " << applicationId;
    application.type = ApplicationKindOf(applicationId);
    application.pid = pid;
    if (application.type == ApplicationKind::kNone) {
        OZRA_TRACE(tracer, kFlow) << "Got invalid applicationId: " << applicationId;
        return;
    }
    if (application.type == ApplicationKind::kSystem) {
        return;
    }

    const auto info = product_platform::ApplicationInfoProvider(locator).GetApplicationInfo(applicationId);
    const auto [folder, fileName] = ozra::text::SplitPath(info.path);
    application.name = fileName;
    application.path = folder;
    if (application.type == ApplicationKind::kRegular) {
        application.description = info.description;
    }
}

void ConvertToApplication(ozra::IServiceLocator* locator, Application& application, uint64_t pid) {
    const auto tracer = ozra::GetInterface<ozra::ITracer>(locator);
    ozra::intrusive_ptr<IProcessMonitor> monitor;
    if (const ozra::result_t result = ozra::QueryService(locator, monitor); ozra::Failed(result)) {
        OZRA_TRACE(tracer, kWarning) << kApplicationTag
                                     << ": failed get ProcessMonitor: " << ozra::trace::FormatResult{result};
        return;
    }
    uint64_t applicationId = application_id::kNone;
    process_notification::FillAppInfo(pid, applicationId, monitor.get(), tracer.get());
    ConvertToApplication(locator, pid, applicationId, application);
    OZRA_TRACE(tracer, kFlow) << "app id " << applicationId;
}

void ConvertToUser(ozra::IServiceLocator* locator, User& user, uint64_t pid) {
    const auto tracer = ozra::GetInterface<ozra::ITracer>(locator);
    OZRA_TRACE(tracer, kFlow) << kUserTag << "begin. pid: " << pid;
    user = {};
    if (pid == kNoPid || pid == kUnknownPid) {
        return;
    }

    ozra::intrusive_ptr<IProcessMonitor> monitor;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, monitor));
    const auto process = FindProcess(monitor.get(), pid);
    ProcessMonitorInfoStrings info;
    OZRA_CHECK_RESULT(process->GetInfo(&info));
    StringPair sessionUser;
    OZRA_CHECK_RESULT(ozra::GetInterface<ISessionUserProvider>(locator)->GetSessionUser(info.sessionId, &sessionUser));

    if (!sessionUser.name.empty()) {
        user.name = sessionUser.domain.empty() ? sessionUser.name : sessionUser.domain + u"\\" + sessionUser.name;
        user.type = UserKind::kSessionUser;
    } else {
        ozra::bytes_t sid;
        OZRA_CHECK_RESULT(process->GetSid(&sid));
        user.type = IsServiceAccountSid(sid) ? UserKind::kServiceAccount : UserKind::kProcessAccount;
        OZRA_CHECK_RESULT(GetAccountNameForSid(sid, user.name));
    }
    OZRA_TRACE(tracer, kFlow) << kUserTag << "end. user.name: " << user.name << ", user.type: " << user.type;
}

}  // namespace product::reporting
