#include "ui_link/ui_client_gate.h"

#include "common/scoped_unimpersonate.h"
#include "ozra/manage_exception.h"
#include "ozra/text/convert.h"
#include "ozra/text/string_ops.h"
#include "ozra/trace/trace.h"
#include "platform/checks.h"
#include "platform/module.h"

namespace product {
namespace {

using ozra::result_t;
using ozra::security::TokenStanding;
using Verdict = Admission::Verdict;

/// Only the process that registered is held, so that its pid names no other.
constexpr DWORD kUiProcessAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
/// How long a client's process may take to end once its facade went. A facade goes when its connection ends, which is
/// when its process ends; one that lets it go and runs on is not started a second time.
constexpr DWORD kEndPatienceMs = 5'000;
constexpr const char* kNoFolder = "this module's folder is not known";

std::string Text(result_t result) {
    return std::string(ozra::GetResultText(result));
}

std::string Narrow(std::u16string_view text) {
    return std::string(ozra::text::ToUtf8(text).view());
}

/// As the file system compares names: without regard to case.
bool IsSamePathName(std::u16string_view left, std::u16string_view right) noexcept {
    return ::CompareStringOrdinal(ozra::AsWide(left.data()), static_cast<int>(left.size()), ozra::AsWide(right.data()),
                                  static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

result_t ReadToken(const UiClientCalls& calls, HANDLE token, TokenStanding& standing) {
    return ozra::security::ReadTokenStanding(token, standing, calls.queryToken);
}

result_t ReadSessionUser(const UiClientCalls& calls, uint32_t sessionId, ozra::ScopedHandle& token,
                         TokenStanding& standing) {
    return calls.queryUserToken(sessionId, token.Ref()) ? ReadToken(calls, token.get(), standing)
                                                        : ozra::ResultFromLastError();
}

ThreadTokenCalls ThreadToken(const UiClientCalls& calls) {
    return {.open = calls.openThreadToken};
}

std::string CallerTokenUnreadable(result_t read) {
    return "the caller's token cannot be read, " + Text(read);
}

/// Why a caller whose thread token is `callerToken`, or none, may not name the client; empty when it may. A thread that
/// impersonates nobody is the host's own call, with the pid of its connection.
std::string WhyCallerMayNotName(const UiClientCalls& calls, HANDLE callerToken, result_t clientRead,
                                const TokenStanding& client) {
    if (!callerToken) {
        return {};
    }
    TokenStanding caller;
    if (const result_t callerRead = ReadToken(calls, callerToken, caller); ozra::Failed(callerRead)) {
        return CallerTokenUnreadable(callerRead);
    }
    if (ozra::Failed(clientRead)) {
        return "its token cannot be read";
    }
    if (client.user != caller.user) {
        return "it belongs to another user than the caller";
    }
    // The held process runs in the session that its pid gave, which was checked before.
    if (client.sessionId != caller.sessionId) {
        return "it runs in another session than the caller";
    }
    if (const char* weaker = ozra::security::WhyWeaker(caller, client)) {
        return std::string("the caller's token is weaker than its: ") + weaker;
    }
    return {};
}

Admission Refusal(result_t result, std::string reason) {
    Admission refused;
    refused.result = result;
    refused.reason = std::move(reason);
    return refused;
}

std::optional<ModuleFolder> KeepModuleFolder(ozra::ITracer* tracer, const UiClientCalls& calls) noexcept try {
    const ScopedUnImpersonate asService(tracer, ThreadToken(calls));
    const ozra::wstring_t given = ozra::GetModuleDirectory();
    ModuleFolder folder;
    result_t result = calls.resolve(given.c_str(), folder.path);
    if (ozra::Succeeded(result)) {
        result = calls.resolveNative(folder.path.c_str(), folder.nativePath);
    }
    if (ozra::Succeeded(result)) {
        result = calls.identify(folder.path.c_str(), &folder.identity);
    }
    if (ozra::Failed(result)) {
        OZRA_TRACE(tracer, kError) << "No client will be started again: this module's folder " << given
                                   << " cannot be resolved, " << ozra::trace::FormatResult{result};
        return std::nullopt;
    }
    return folder;
} catch (...) {
    ozra::ManageException(tracer, "No client will be started again: this module's folder cannot be resolved");
    return std::nullopt;
}

}  // namespace

UiClientGate::UiClientGate(ozra::ITracer* tracer, UiClientCalls calls)
    : tracer_(tracer), calls_(std::move(calls)), folder_(KeepModuleFolder(tracer_, calls_)) {}

Admission UiClientGate::Admit(uint32_t pid) try {
    // The caller's token is the thread's: opened while the thread acts as the caller, read as the service. A thread
    // whose token cannot be opened, as at the anonymous level, is someone that the scope below could not act as again.
    ozra::ScopedHandle callerToken;
    if (!calls_.openThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, callerToken.Ref())) {
        if (const DWORD error = ozra::LastErrorOfFailure(); error != ERROR_NO_TOKEN) {
            return Refusal(ozra::eAccessDenied, CallerTokenUnreadable(ozra::ResultFromWin32Error(error)));
        }
    }
    const ScopedUnImpersonate asService(tracer_, ThreadToken(calls_));
    Admission admission;
    // As the service too: a thread that acts for a caller that it may only identify, or not even that, opens no
    // process.
    DWORD sessionId = 0;
    if (!calls_.processSession(pid, &sessionId)) {
        admission.result = admission.sessionLookup = ozra::ResultFromLastError();
        return admission;
    }
    admission.sessionId = sessionId;
    admission.process = std::make_shared<const ozra::ScopedHandle>(calls_.openProcess(kUiProcessAccess, FALSE, pid));
    if (!*admission.process) {
        return Refusal(ozra::ResultFromLastError(), "it cannot be opened");
    }
    ozra::ScopedHandle token;
    TokenStanding client;
    const result_t clientRead = calls_.openProcessToken(admission.process->get(), TOKEN_QUERY, token.Ref())
                                    ? ReadToken(calls_, token.get(), client)
                                    : ozra::ResultFromLastError();
    // The session was looked up by pid before the process was held: a pid that changed owner in between would be
    // recorded, and started again, or served, in the session of the process that had it before. Where its token cannot
    // be read, the pid gives the session again: held, it names no other process.
    DWORD heldSession = client.sessionId;
    if (ozra::Failed(clientRead) && !calls_.processSession(pid, &heldSession)) {
        return Refusal(ozra::ResultFromLastError(), "its session cannot be read");
    }
    if (heldSession != sessionId) {
        return Refusal(ozra::eAccessDenied, "it runs in another session than its pid gave");
    }
    if (std::string why = WhyCallerMayNotName(calls_, callerToken.get(), clientRead, client); !why.empty()) {
        return Refusal(ozra::eAccessDenied, std::move(why));
    }
    // From the kernel's record of the process, in its own form: the loader data is the client's to rewrite, and a drive
    // letter could be the client's own.
    ozra::wstring_t image;
    if (const result_t read =
            OZRA_TRACE_IF_FAILED_WITH(tracer_, "product_platform::GetModuleFileNameA(process, 0, path)", kIsOk,
                                      ozra::text::GetProcessImageName(admission.process->get(), image,
                                                                      PROCESS_NAME_NATIVE, calls_.queryImageName));
        ozra::Failed(read)) {
        return Refusal(read, "the name of its executable cannot be read");
    }
    TokenStanding user;
    const result_t userRead = ReadSessionUser(calls_, sessionId, token, user);
    const std::optional<std::u16string_view> name = NameInFolder(image);
    admission.path = name ? folder_->path : image;
    if (name) {
        ozra::text::AppendPath(admission.path, *name);
    }
    admission.sessionUser = user.user;

    if (ozra::Failed(clientRead)) {
        admission.verdict = Verdict::kServed;
        admission.reason = "its token cannot be read, " + Text(clientRead);
    } else if (ozra::Failed(userRead)) {
        admission.verdict = Verdict::kKept;
        admission.reason = "its session user's token cannot be read, " + Text(userRead);
    } else if (const char* weaker = ozra::security::WhyWeaker(client, user)) {
        admission.verdict = Verdict::kServed;
        admission.reason = std::string("its token is weaker than its session user's: ") + weaker;
    } else if (!folder_) {
        admission.verdict = Verdict::kKept;
        admission.reason = kNoFolder;
    } else if (!name) {
        admission.verdict = Verdict::kKept;
        admission.reason = "its executable " + Narrow(image) + " does not lie directly in this module's folder " +
                           Narrow(folder_->nativePath);
    } else {
        // Only a name in the kept folder, which only administrators can change, leads to the file.
        admission.verdict = Verdict::kRestartable;
        OpenRestartableImage(calls_, admission.path, *folder_, admission.reason);
        admission.isUiModule = IsUiModule(admission.path);
    }
    return admission;
} catch (const std::exception&) {
    return Refusal(ozra::ManageException(tracer_), "it could not be checked");
}

/// What holds just before a start.
struct UiClientGate::Clearance {
    std::string whyNot;  ///< Empty when it may start.
    std::optional<HeldImage> image;
    ozra::ScopedHandle userToken;  ///< The session user's, to start it with.
};

std::string UiClientGate::Vet(const SessionInfoRecord& record, const Start& start) {
    const ScopedUnImpersonate asService(tracer_, ThreadToken(calls_));
    const Clearance clearance = Clear(record);
    if (clearance.image) {
        start(*clearance.image, clearance.userToken.get());
    }
    return clearance.whyNot;
}

UiClientGate::Clearance UiClientGate::Clear(const SessionInfoRecord& record) try {
    Clearance clearance;
    TokenStanding user;
    // The pid names no other process while the one that registered is held.
    if (const DWORD waited = calls_.wait(record.process->get(), kEndPatienceMs); waited != WAIT_OBJECT_0) {
        clearance.whyNot = waited == WAIT_TIMEOUT ? "it still runs " + std::to_string(kEndPatienceMs / 1000) +
                                                        " seconds after its facade went"
                                                  : "its end cannot be awaited, " + Text(ozra::ResultFromLastError());
    } else if (const result_t userRead = ReadSessionUser(calls_, record.sessionId, clearance.userToken, user);
               ozra::Failed(userRead)) {
        clearance.whyNot = "its session user's token cannot be read, " + Text(userRead);
    } else if (user.user != record.sessionUser) {
        clearance.whyNot = "its session's user is another than when it registered";
    } else if (!folder_) {
        clearance.whyNot = kNoFolder;
    } else {
        clearance.image = OpenRestartableImage(calls_, record.path, *folder_, clearance.whyNot);
    }
    return clearance;
} catch (...) {
    Clearance failed;
    failed.whyNot = "it could not be checked";
    ozra::ManageException(tracer_, "Will not restart client");
    return failed;
}

std::optional<std::u16string_view> UiClientGate::NameInFolder(std::u16string_view image) const noexcept {
    if (!folder_) {
        return std::nullopt;
    }
    std::u16string_view folder = folder_->nativePath.view();
    if (folder.ends_with(u'\\')) {
        folder.remove_suffix(1);  // A volume's root.
    }
    if (image.size() <= folder.size() + 1 || image[folder.size()] != u'\\' ||
        !IsSamePathName(image.substr(0, folder.size()), folder)) {
        return std::nullopt;
    }
    // The drive path that is opened then names the same file: no further folder or stream, and no end that a drive path
    // drops.
    const std::u16string_view name = image.substr(folder.size() + 1);
    if (name.find_first_of(u"\\/:") != std::u16string_view::npos || name.back() == u'.' || name.back() == u' ') {
        return std::nullopt;
    }
    return name;
}

bool UiClientGate::IsUiModule(const ozra::wstring_t& path) const noexcept try {
    ozra::wstring_t uiPath = folder_->path;
    ozra::text::AppendPath(uiPath, UiExecutableName());
    BY_HANDLE_FILE_INFORMATION file = {};
    BY_HANDLE_FILE_INFORMATION ui = {};
    return ozra::Succeeded(calls_.identify(path.c_str(), &file)) &&
           ozra::Succeeded(calls_.identify(uiPath.c_str(), &ui)) && ozra::IsSameFile(file, ui);
} catch (...) {
    return false;
}

std::optional<HeldImage> OpenRestartableImage(const UiClientCalls& calls, const ozra::wstring_t& path,
                                              const ModuleFolder& folder, std::string& whyNot) noexcept try {
    ozra::wstring_t image;
    if (const result_t result = calls.resolve(path.c_str(), image); ozra::Failed(result)) {
        whyNot = Narrow(path) + " cannot be resolved, " + Text(result);
        return std::nullopt;
    }
    if (!IsSamePathName(ozra::text::SplitPath(image).folder, folder.path)) {
        whyNot = "it resolves to " + Narrow(image) + ", outside this module's folder " + Narrow(folder.path);
        return std::nullopt;
    }
    HeldImage held{{}, ozra::ScopedFileHandle(calls.openImage(image.c_str()))};
    result_t result = held.file ? ozra::sOk : ozra::ResultFromLastError();
    // Where the file that opened lies, whatever name led to it.
    BY_HANDLE_FILE_INFORMATION holder = {};
    if (ozra::Succeeded(result)) {
        result = ozra::GetFinalPathOfFile(held.file.get(), held.path);
    }
    if (ozra::Succeeded(result)) {
        result = calls.identify(ozra::wstring_t(ozra::text::SplitPath(held.path).folder).c_str(), &holder);
    }
    if (ozra::Failed(result)) {
        whyNot = Narrow(image) + " cannot be held open, " + Text(result);
        return std::nullopt;
    }
    if (!ozra::IsSameFile(holder, folder.identity)) {
        whyNot =
            "it lies in " + Narrow(held.path) + ", whose folder is not this module's folder " + Narrow(folder.path);
        return std::nullopt;
    }
    return held;
} catch (...) {
    whyNot = "it could not be checked";
    return std::nullopt;
}

}  // namespace product
