#include "ui_link/remote_tessel_client_factory.h"

#include "ozra/text/convert.h"
#include "platform/checks.h"
#include "platform/module.h"
#include "ui_link/remote_tessel_client.h"

namespace product {
namespace {

using ozra::result_t;

constexpr uint32_t kFirstUserSession = 1;
constexpr uint32_t kMaxRestarts = 3;
constexpr int64_t kRestartWindow = 10 * ozra::datetime::kTicksPerMinute;

ozra::trace::FormatValueWithHex Pid(uint32_t pid) noexcept {
    return {static_cast<int32_t>(pid)};
}

/// Of the process that the record holds, or else of the one that has the pid now.
uint32_t ExitCodeOf(const UiClientCalls& calls, const SessionInfoRecord* record, uint32_t pid) {
    constexpr uint32_t kUnreadable = 0xdeadb0b0;
    ozra::ScopedHandle opened;
    HANDLE process = record ? record->process->get() : nullptr;
    if (!process) {
        opened.reset(calls.openProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        process = opened.get();
    }
    DWORD code = 0;
    return process && ::GetExitCodeProcess(process, &code) ? code : kUnreadable;
}

}  // namespace

result_t RemoteTesselClientFactory::CreateUiTmFacadeForSession(IRemoteTesselClient** facade) {
    if (!AcceptsUi()) {
        return ozra::eProhibited;
    }
    return OZRA_TRACE_IF_FAILED_WITH(Tracer(), "CreateTmFacade(client_type::Ui, 0, sessionId, tmp.Ref())", kIsOk,
                                     CreateTmFacade(client_type::Ui, 0, kFirstUserSession, facade));
}

result_t RemoteTesselClientFactory::CreateUiTmFacadeForProcess(uint32_t pid, IRemoteTesselClient** facade) try {
    if (!facade || !AcceptsUi()) {
        return facade ? ozra::eProhibited : ozra::eInvalidArgument;
    }
    Admission admission = gate_.Admit(pid);
    OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_WITH(
        Tracer(), "ozra::windows::GetSessionIdByPid((ozra::ProcessId)pid, sessionId)", kIsOk, admission.sessionLookup));
    const uint32_t sessionId = admission.sessionId;
    if (admission.verdict == Admission::Verdict::kRefused) {
        OZRA_TRACE(Tracer(), kError) << "Refused a user interface facade for pid " << Pid(pid) << ": "
                                     << admission.reason;
        return OZRA_TRACE_IF_FAILED_WITH(Tracer(), "RegisterUiClient(pid, sessionId)", kIsOk, admission.result);
    }
    ozra::intrusive_ptr<IRemoteTesselClient> tmp;
    OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_WITH(Tracer(),
                                                    "CreateTmFacade(client_type::Ui, pid, sessionId, tmp.Ref())", kIsOk,
                                                    CreateTmFacade(client_type::Ui, pid, sessionId, tmp.Ref())));
    auto& client = static_cast<RemoteTesselClient&>(*tmp);
    const result_t result = OZRA_TRACE_IF_FAILED_WITH(Tracer(), "RegisterUiClient(pid, sessionId)", kIsOk,
                                                      RegisterUiClient(pid, sessionId, admission, &client));
    if (ozra::Failed(result)) {
        // A step after its record may have failed: the facade that the record names goes now.
        client.Disown();
        TakeRecord(&client, pid);
        return result;
    }
    *facade = tmp.Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

result_t RemoteTesselClientFactory::CreateClientTmFacade(uint32_t pid, const ClientDescription& description,
                                                         IRemoteTesselClient** facade) {
    return CreateTmFacade(description.flag ? client_type::FlaggedClient : client_type::Client, pid, kNoSession, facade);
}

result_t RemoteTesselClientFactory::CreateOwnProcessTmFacade(IRemoteTesselClient** facade) {
    return CreateTmFacade(client_type::OwnProcess, ::GetCurrentProcessId(), kNoSession, facade);
}

result_t RemoteTesselClientFactory::CreateMessageReceiver(ITesselMessageReceiver** receiver) try {
    if (!receiver) {
        return ozra::eInvalidArgument;
    }
    *receiver = ozra::MakeObject<TesselMessageReceiverObject>(Locator()).Detach();
    return ozra::sOk;
} catch (...) {
    return ozra::ManageException(Tracer(), ozra::kConstructionFailed);
}

result_t RemoteTesselClientFactory::Shutdown() {
    OZRA_TRACE(Tracer(), kFlow) << "Shutdown remote tessel client factory";
    enabled_ = false;
    const ozra::sync::Hold lock(lock_);
    restartTryCount_ = kShuttingDown;
    return ozra::sOk;
}

void RemoteTesselClientFactory::OnUiClientDisconnected(const void* facade, uint32_t pid, uint32_t sessionId,
                                                       bool unexpected) noexcept try {
    std::optional<SessionInfoRecord> record = TakeRecord(facade, pid);
    if (!unexpected) {
        return;
    }
    if (ozra::trace::IsLevelEnabled(Tracer(), ozra::TraceLevel::kWarning)) {
        const uint32_t code = ExitCodeOf(gate_.Calls(), record ? &*record : nullptr, pid);
        OZRA_TRACE(Tracer(), kWarning) << "UI client disconnected unexpectedly: pid " << Pid(pid) << ", session "
                                       << sessionId << ", exit code " << code << " ("
                                       << ozra::trace::FormatAddress{code} << ")";
    }
    RestartClient(pid, std::move(record));
} catch (...) {
    ozra::ManageException(Tracer());
}

bool RemoteTesselClientFactory::AcceptsUi() const {
    const bool enabled = enabled_;
    if (!enabled) {
        OZRA_TRACE(Tracer(), kWarning) << "UI tm facade has been shutdown";
    }
    return enabled;
}

result_t RemoteTesselClientFactory::CreateTmFacade(client_type type, uint32_t pid, uint32_t sessionId,
                                                   IRemoteTesselClient** facade) try {
    if (!facade) {
        return ozra::eInvalidArgument;
    }
    *facade = ozra::MakeObject<RemoteTesselClient>(Locator(), type, pid, sessionId, this).Detach();
    return ozra::sOk;
} catch (...) {
    return ozra::ManageException(Tracer());
}

// The process stays held while its command line is read and its visibility set: no other process has its pid then.
result_t RemoteTesselClientFactory::RegisterUiClient(uint32_t pid, uint32_t sessionId, Admission& admission,
                                                     const void* facade) try {
    const std::shared_ptr<const ozra::ScopedHandle> held = admission.process;
    if (admission.verdict != Admission::Verdict::kRestartable) {
        OZRA_TRACE(Tracer(), kError) << "Will not restart client " << Pid(pid) << " when it ends: " << admission.reason
                                     << (admission.verdict == Admission::Verdict::kServed
                                             ? "; it takes no place in its session"
                                             : "");
    } else if (!admission.reason.empty()) {
        OZRA_TRACE(Tracer(), kError) << "Client " << Pid(pid)
                                     << " could not be started again now: " << admission.reason;
    }
    if (admission.verdict != Admission::Verdict::kServed) {
        OZRA_RETURN_IF_FAILED(AddSessionInfo(pid, sessionId, admission, facade));
    }

    ozra::intrusive_ptr<IUiProcessVisibility> visibility;
    if (ozra::Succeeded(ozra::QueryService(Locator(), visibility)) &&
        ozra::Failed(visibility->SetInvisible(pid, true))) {
        OZRA_TRACE(Tracer(), kError) << "Failed to set gui invisibility";
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

result_t RemoteTesselClientFactory::AddSessionInfo(uint32_t pid, uint32_t sessionId, Admission& admission,
                                                   const void* facade) try {
    const ozra::sync::Hold lock(lock_);
    if (HasClientIn(sessionId)) {
        OZRA_TRACE(Tracer(), kWarning) << "Already has client " << pid << "in session " << sessionId;
        return ozra::eAlreadyExists;
    }
    SessionInfoRecord record{sessionId,
                             admission.path,
                             GetClientStartInfo(Locator(), Tracer(), pid, admission.path),
                             admission.verdict == Admission::Verdict::kKept ? admission.reason : std::string(),
                             admission.process,
                             admission.sessionUser,
                             facade};
    OZRA_TRACE(Tracer(), kFlow) << "Session info: pid " << Pid(pid) << "; process [" << record.commandLine
                                << "]; sessionId = " << sessionId
                                << "]; isUiModule = " << (admission.isUiModule ? "yes" : "no");
    sessions_[pid] = std::move(record);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

std::optional<SessionInfoRecord> RemoteTesselClientFactory::TakeRecord(const void* facade, uint32_t pid) {
    const ozra::sync::Hold lock(lock_);
    const auto found = sessions_.find(pid);
    if (found == sessions_.end() || found->second.owner != facade) {
        return std::nullopt;
    }
    return std::move(sessions_.extract(found).mapped());
}

// A restarted process registers again, so the record is gone in any case. The executable is checked again just before
// the start, and held open until the process is made, so that what starts is the file that was checked.
void RemoteTesselClientFactory::RestartClient(uint32_t pid, std::optional<SessionInfoRecord> record) {
    if (!record) {
        OZRA_TRACE(Tracer(), kError) << "Has no restart info for pid " << Pid(pid);
        return;
    }
    if (!record->whyNotRestarted.empty()) {
        OZRA_TRACE(Tracer(), kError) << "Will not restart client " << Pid(pid) << ": " << record->whyNotRestarted;
        return;
    }
    {
        const ozra::sync::Hold lock(lock_);
        if (!TakeRestart(pid)) {
            return;
        }
    }
    Relaunch(pid, *record);
}

void RemoteTesselClientFactory::Relaunch(uint32_t pid, SessionInfoRecord& record) {
    const std::string whyNot = gate_.Vet(record, [&](const HeldImage& image, HANDLE token) {
        // The wait for its end may have outlasted a shutdown, or the client may have come back by itself and registered
        // again: a second interface in its session would only be refused.
        if (const ozra::sync::Hold lock(lock_); restartTryCount_ == kShuttingDown) {
            OZRA_TRACE(Tracer(), kError) << "Host shutdown, not need to restart client";
            return;
        } else if (HasClientIn(record.sessionId)) {
            OZRA_TRACE(Tracer(), kError) << "Will not restart client " << Pid(pid) << ": its session "
                                         << record.sessionId << " has a user interface again";
            return;
        }
        record.path = image.path;
        Start(record, token);
    });
    if (!whyNot.empty()) {
        OZRA_TRACE(Tracer(), kError) << "Will not restart client " << Pid(pid) << ": " << whyNot;
    }
}

void RemoteTesselClientFactory::Start(const SessionInfoRecord& record, HANDLE token) {
    start_(Tracer(), record, token);
}

bool RemoteTesselClientFactory::TakeRestart(uint32_t pid) {
    if (restartTryCount_ == kShuttingDown) {
        OZRA_TRACE(Tracer(), kError) << "Host shutdown, not need to restart client";
        return false;
    }
    // Signed, so that setting the clock back does not renew the budget.
    const uint64_t now = clock_();
    if (static_cast<int64_t>(now - lastRestartTime_) > kRestartWindow) {
        restartTryCount_ = 0;
    } else if (restartTryCount_ >= kMaxRestarts) {
        OZRA_TRACE(Tracer(), kError) << "Has tried to restart " << restartTryCount_ << " times. Will have to wait";
        return false;
    }
    OZRA_TRACE(Tracer(), kError) << "Restarting client  " << Pid(pid) << ", try number " << restartTryCount_
                                 << ", last restart time " << ozra::datetime::Iso8601{lastRestartTime_};
    ++restartTryCount_;
    lastRestartTime_ = now;
    return true;
}

bool RemoteTesselClientFactory::HasClientIn(uint32_t sessionId) const {
    return std::ranges::any_of(sessions_, [&](const auto& entry) { return entry.second.sessionId == sessionId; });
}

}  // namespace product
