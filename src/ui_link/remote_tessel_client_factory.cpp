#include "ui_link/remote_tessel_client_factory.h"

#include "common/scoped_unimpersonate.h"
#include "ozra/text/convert.h"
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

/// Yields `result`, after a failed-check line for the `step` unless it is `sOk`.
result_t TraceUnlessOk(ozra::ITracer* tracer, const char* file, uint32_t line, const char* step, result_t result) {
    if (result != ozra::sOk) {
        OZRA_TRACE(tracer, kError) << ozra::trace::FormatCheckExpression{file, line, step, "((ozra::sOk) == _result)"}
                                   << "result = " << ozra::trace::FormatResult{result};
    }
    return result;
}

result_t GetSessionIdByPid(uint32_t pid, DWORD& sessionId) noexcept {
    return ::ProcessIdToSessionId(pid, &sessionId) ? ozra::sOk : ozra::ResultFromLastError();
}

uint32_t ExitCodeOf(uint32_t pid) noexcept {
    constexpr uint32_t kUnreadable = 0xdeadb0b0;
    const ozra::ScopedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    DWORD code = 0;
    return process && ::GetExitCodeProcess(process.get(), &code) ? code : kUnreadable;
}

// A restart starts the client with its session user's token and the command line that it had: a client whose own token
// is weaker would leave its sandbox that way.
std::string WhyTokenForbidsRestart(const TokenReader& readToken, result_t clientRead,
                                   const ozra::security::TokenStanding& client, uint32_t sessionId) {
    ozra::security::TokenStanding sessionUser;
    if (ozra::Failed(clientRead)) {
        return "its token cannot be read, " + std::string(ozra::GetResultText(clientRead));
    }
    if (const result_t result = readToken(TokenOf::kSessionUser, nullptr, sessionId, sessionUser);
        ozra::Failed(result)) {
        return "its session user's token cannot be read, " + std::string(ozra::GetResultText(result));
    }
    if (const char* weaker = ozra::security::WhyWeaker(client, sessionUser)) {
        return std::string("its token is weaker than its session user's: ") + weaker;
    }
    return {};
}

}  // namespace

result_t RemoteTesselClientFactory::CreateUiTmFacadeForSession(IRemoteTesselClient** facade) {
    if (!AcceptsUi()) {
        return ozra::eProhibited;
    }
    return TraceUnlessOk(Tracer(), OZRA_HERE, "CreateTmFacade(client_type::Ui, 0, sessionId, tmp.Ref())",
                         CreateTmFacade(client_type::Ui, 0, kFirstUserSession, facade));
}

result_t RemoteTesselClientFactory::CreateUiTmFacadeForProcess(uint32_t pid, IRemoteTesselClient** facade) {
    if (!facade || !AcceptsUi()) {
        return facade ? ozra::eProhibited : ozra::eInvalidArgument;
    }
    DWORD sessionId = 0;
    OZRA_RETURN_IF_FAILED(TraceUnlessOk(Tracer(), OZRA_HERE,
                                        "ozra::windows::GetSessionIdByPid((ozra::ProcessId)pid, sessionId)",
                                        GetSessionIdByPid(pid, sessionId)));
    UiProcess process;
    OZRA_RETURN_IF_FAILED(OpenUiProcess(pid, sessionId, process));
    ozra::intrusive_ptr<IRemoteTesselClient> tmp;
    OZRA_RETURN_IF_FAILED(TraceUnlessOk(Tracer(), OZRA_HERE,
                                        "CreateTmFacade(client_type::Ui, pid, sessionId, tmp.Ref())",
                                        CreateTmFacade(client_type::Ui, pid, sessionId, tmp.Ref())));

    const result_t result = TraceUnlessOk(Tracer(), OZRA_HERE, "RegisterUiClient(pid, sessionId)",
                                          RegisterUiClient(pid, sessionId, process));
    if (ozra::Failed(result)) {
        static_cast<RemoteTesselClient&>(*tmp).Disown();
        return result;
    }
    *facade = tmp.Detach();
    return ozra::sOk;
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
    const std::lock_guard lock(lock_);
    restartTryCount_ = kShuttingDown;
    return ozra::sOk;
}

void RemoteTesselClientFactory::OnUiClientDisconnected(uint32_t pid, uint32_t sessionId, bool unexpected) noexcept try {
    if (!unexpected) {
        const std::lock_guard lock(lock_);
        sessions_.erase(pid);
        return;
    }
    if (ozra::trace::IsLevelEnabled(Tracer(), ozra::TraceLevel::kWarning)) {
        const uint32_t code = ExitCodeOf(pid);
        OZRA_TRACE(Tracer(), kWarning) << "UI client disconnected unexpectedly: pid " << Pid(pid) << ", session "
                                       << sessionId << ", exit code " << code << " ("
                                       << ozra::trace::FormatAddress{code} << ")";
    }
    RestartClient(pid);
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

// The pid is the caller's word. Where the host calls as the client, the client may name only a process of its own user
// in its own session: the service would otherwise register, and perhaps start again, a process of someone else's.
result_t RemoteTesselClientFactory::OpenUiProcess(uint32_t pid, uint32_t sessionId, UiProcess& process) try {
    ozra::security::TokenStanding caller;
    const result_t impersonating = readToken_(TokenOf::kCaller, nullptr, sessionId, caller);
    if (ozra::Failed(impersonating)) {
        return TraceUnlessOk(Tracer(), OZRA_HERE, "ReadToken(TokenOf::kCaller, nullptr, sessionId, caller)",
                             impersonating);
    }

    const ScopedUnImpersonate asService(Tracer());
    process.handle.reset(::OpenProcess(MAXIMUM_ALLOWED, FALSE, pid));
    if (!process.handle) {
        return TraceUnlessOk(Tracer(), OZRA_HERE, "::OpenProcess(MAXIMUM_ALLOWED, FALSE, pid)",
                             ozra::ResultFromLastError());
    }
    process.tokenRead = readToken_(TokenOf::kClient, process.handle.get(), sessionId, process.token);
    if (impersonating != ozra::sOk) {
        return ozra::sOk;
    }
    // The session was looked up by pid before the process was held open: that and the held process's own must both be
    // the caller's.
    const bool sameSession = sessionId == caller.sessionId && process.token.sessionId == caller.sessionId;
    const char* const refusal = ozra::Failed(process.tokenRead)     ? "its token cannot be read"
                                : process.token.user != caller.user ? "it belongs to another user than the caller"
                                : !sameSession                      ? "it runs in another session than the caller"
                                                                    : nullptr;
    if (refusal) {
        OZRA_TRACE(Tracer(), kError) << "Refused a user interface facade for pid " << Pid(pid) << ": " << refusal;
        return ozra::eAccessDenied;
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

// The service reads and checks the client's executable: where the host impersonates the client, the client's own drive
// letters would resolve the paths.
result_t RemoteTesselClientFactory::RegisterUiClient(uint32_t pid, uint32_t sessionId, UiProcess& process) try {
    ozra::wstring_t path;
    std::string whyNotRestarted;
    bool isUiModule = false;
    {
        const ScopedUnImpersonate asService(Tracer());
        // From the kernel's record of the process: its loader data is the client's to rewrite.
        OZRA_RETURN_IF_FAILED(TraceUnlessOk(Tracer(), OZRA_HERE,
                                            "product_platform::GetModuleFileNameA(process, 0, path)",
                                            ozra::text::GetProcessImageName(process.handle.get(), path)));
        process.handle.reset();
        whyNotRestarted = WhyNotRestartable(pid, sessionId, process, path);
        isUiModule = IsUiModule(path);
    }
    OZRA_RETURN_IF_FAILED(AddSessionInfo(pid, sessionId, path, std::move(whyNotRestarted), isUiModule));

    ozra::intrusive_ptr<IUiProcessVisibility> visibility;
    if (ozra::Succeeded(ozra::QueryService(Locator(), visibility)) &&
        ozra::Failed(visibility->SetInvisible(pid, true))) {
        OZRA_TRACE(Tracer(), kError) << "Failed to set gui invisibility";
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

std::string RemoteTesselClientFactory::WhyNotRestartable(uint32_t pid, uint32_t sessionId, const UiProcess& process,
                                                         const ozra::wstring_t& path) {
    if (std::string why = WhyTokenForbidsRestart(readToken_, process.tokenRead, process.token, sessionId);
        !why.empty()) {
        OZRA_TRACE(Tracer(), kError) << "Will not restart client " << Pid(pid) << " when it ends: " << why;
        return why;
    }
    if (!OpenRestartableImage(Tracer(), path, folder_, resolve_)) {
        return "its executable " + std::string(ozra::text::ToUtf8(path.view()).view()) +
               " did not lie in this module's folder";
    }
    return {};
}

result_t RemoteTesselClientFactory::AddSessionInfo(uint32_t pid, uint32_t sessionId, const ozra::wstring_t& path,
                                                   std::string whyNotRestarted, bool isUiModule) try {
    const std::lock_guard lock(lock_);
    if (std::ranges::any_of(sessions_, [&](const auto& entry) { return entry.second.sessionId == sessionId; })) {
        OZRA_TRACE(Tracer(), kWarning) << "Already has client " << pid << "in session " << sessionId;
        return ozra::eAlreadyExists;
    }
    SessionInfoRecord record{sessionId, path, GetClientStartInfo(Locator(), Tracer(), pid, path),
                             std::move(whyNotRestarted)};
    OZRA_TRACE(Tracer(), kFlow) << "Session info: pid " << Pid(pid) << "; process [" << record.commandLine
                                << "]; sessionId = " << sessionId << "]; isUiModule = " << (isUiModule ? "yes" : "no");
    sessions_[pid] = std::move(record);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

// The record goes in any case: a restarted process registers again. The executable is checked again just before the
// start, as the service, and held open until the process is made, so that what starts is the file that was checked.
void RemoteTesselClientFactory::RestartClient(uint32_t pid) {
    std::unique_lock lock(lock_);
    auto record = sessions_.extract(pid);
    if (!record) {
        OZRA_TRACE(Tracer(), kError) << "Has no restart info for pid " << Pid(pid);
    } else if (!record.mapped().whyNotRestarted.empty()) {
        OZRA_TRACE(Tracer(), kError) << "Will not restart client " << Pid(pid) << ": "
                                     << record.mapped().whyNotRestarted;
    } else if (TakeRestart(pid)) {
        lock.unlock();
        const ScopedUnImpersonate asService(Tracer());
        if (const auto image = OpenRestartableImage(Tracer(), record.mapped().path, folder_, resolve_)) {
            record.mapped().path = image->path;
            start_(Tracer(), record.mapped());
        }
    }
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

}  // namespace product
