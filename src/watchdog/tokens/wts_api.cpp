#include "watchdog/tokens/wts_api.h"

#include <cstring>

#include "ozra/exception.h"
#include "ozra/scope_exit.h"
#include "ozra/system/system_error.h"
#include "ozra/text/string_ops.h"
#include "ozra/trace/write_line.h"

namespace watchdog::common_services {
namespace {

using ozra::DescribeSystemCode;
using ozra::LastErrorOfFailure;
using ozra::result_t;
using ozra::ScopedHandle;

constexpr const char* kPrefix = "cmn_srv\t[WTSApi::";
constexpr std::u16string_view kShell = u"explorer.exe";
constexpr DWORD kTokenAccess = TOKEN_DUPLICATE | TOKEN_IMPERSONATE | TOKEN_QUERY;

constexpr const wchar_t* kPrivileges[] = {
    L"SeIncreaseQuotaPrivilege",  L"SeSecurityPrivilege",    L"SeSystemProfilePrivilege",      L"SeDebugPrivilege",
    L"SeMachineAccountPrivilege", L"SeCreateTokenPrivilege", L"SeAssignPrimaryTokenPrivilege", L"SeTcbPrivilege",
    L"SeAuditPrivilege",
};

/// Calls an entry point that may be missing, and gives the Win32 error of its failure or 0.
template <class Function, class... Args>
DWORD Call(Function function, Args... args) noexcept {
    if (!function) {
        return ERROR_PROC_NOT_FOUND;
    }
    return function(args...) ? ERROR_SUCCESS : LastErrorOfFailure();
}

/// Empty when the system does not give the list.
std::vector<std::byte> ListProcesses(decltype(&::NtQuerySystemInformation) query) {
    constexpr size_t kFirstSize = 4096;
    constexpr int kMaxTries = 100;
    constexpr uint32_t kInfoLengthMismatch = 0xc0000004;
    constexpr uint32_t kBufferOverflow = 0x80000005;

    std::vector<std::byte> buffer(kFirstSize);
    for (int tries = 0; query && tries < kMaxTries; ++tries) {
        const uint32_t status = query(SystemProcessInformation, buffer.data(), buffer.size(), nullptr);
        if (NT_SUCCESS(static_cast<NTSTATUS>(status))) {
            return buffer;
        }
        if (status != kInfoLengthMismatch && status != kBufferOverflow) {
            break;
        }
        buffer.resize(2 * buffer.size());
    }
    return {};
}

}  // namespace

AccountName SplitAccountName(std::u16string_view account) {
    const auto name = [](std::u16string_view user, std::u16string_view domain) {
        return AccountName{ozra::wstring_t(user), ozra::wstring_t(domain)};
    };
    if (const size_t backslash = account.find(u'\\'); backslash != account.npos) {
        return name(account.substr(backslash + 1), account.substr(0, backslash));
    }
    if (const size_t at = account.find(u'@'); at != account.npos) {
        return name(account.substr(0, at), account.substr(at + 1));
    }
    return name(account, u".");
}

template <class... Parts>
result_t WTSApi::Fail(const char* operation, DWORD error, const Parts&... message) const {
    ozra::trace::WriteLine(tracer_, ozra::TraceLevel::kError, kPrefix, operation, "] rmt\t", message...);
    return ozra::ResultFromWin32Error(error);
}

WTSApi::WTSApi(ozra::ITracer* tracer, SystemCalls calls) : tracer_(tracer), calls_(std::move(calls)) {
    ScopedHandle token;
    if (Call(calls_.OpenProcessToken, ::GetCurrentProcess(), kTokenAccess | TOKEN_ADJUST_PRIVILEGES, token.Ref()) ==
        ERROR_SUCCESS) {
        for (const wchar_t* name : kPrivileges) {
            EnablePrivilege(token.get(), name);
        }
    }
}

void WTSApi::EnablePrivilege(HANDLE token, const wchar_t* name) const {
    TOKEN_PRIVILEGES privileges = {.PrivilegeCount = 1,
                                   .Privileges = {{.Luid = {}, .Attributes = SE_PRIVILEGE_ENABLED}}};
    if (const DWORD error = Call(calls_.LookupPrivilegeValueW, nullptr, name, &privileges.Privileges[0].Luid)) {
        Fail(__func__, error, "LookupPrivilegeValue(", name, ") failed(", error, ")");
        return;
    }
    // The call also succeeds, and says so in the last error, when the process does not have the privilege.
    const bool called = ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    if (const DWORD error = ::GetLastError(); !called || error != ERROR_SUCCESS) {
        OZRA_TRACE_AT(tracer_, called ? ozra::TraceLevel::kDetail : ozra::TraceLevel::kError)
            << kPrefix << "EnablePrivilege] rmt\tAdjustTokenPrivileges(" << name << ") failed(" << error << ")";
    }
}

std::optional<DWORD> WTSApi::GetActiveSessionId() const {
    constexpr DWORD kVersion = 1;
    WTS_SESSION_INFOA* list = nullptr;
    DWORD count = 0;
    if (!calls_.WTSFreeMemory ||
        Call(calls_.WTSEnumerateSessionsA, WTS_CURRENT_SERVER_HANDLE, 0, kVersion, &list, &count)) {
        return std::nullopt;
    }
    const ozra::ScopeExitCall release([&] { calls_.WTSFreeMemory(list); });
    for (const WTS_SESSION_INFOA& session : std::span(list, count)) {
        if (session.State == WTSActive) {
            return session.SessionId;
        }
    }
    return std::nullopt;
}

// A thread whose token cannot be opened does not act as the process, and must not be taken for it.
result_t WTSApi::OpenOwnToken(ScopedHandle& token) const {
    const DWORD error = Call(calls_.OpenThreadToken, ::GetCurrentThread(), kTokenAccess, TRUE, token.Ref());
    return ozra::ResultFromWin32Error(
        error == ERROR_NO_TOKEN ? Call(calls_.OpenProcessToken, ::GetCurrentProcess(), kTokenAccess, token.Ref())
                                : error);
}

result_t WTSApi::Duplicate(const char* operation, HANDLE source, ScopedHandle& token) const {
    const DWORD error = Call(calls_.DuplicateToken, source, SecurityImpersonation, token.Ref());
    return error ? Fail(operation, error, "Cannot duplicate token !!!!!!!") : ozra::sOk;
}

bool WTSApi::IsLocalSystemToken(HANDLE token) const {
    struct {
        TOKEN_USER header;
        BYTE sid[SECURITY_MAX_SID_SIZE];
    } user;
    DWORD size = 0;
    OZRA_CHECK_WIN32(calls_.GetTokenInformation(token, TokenUser, &user, sizeof(user), &size));
    return ::IsWellKnownSid(user.header.User.Sid, WinLocalSystemSid);
}

result_t WTSApi::GetSessionToken(ScopedHandle& token) const {
    const std::optional<DWORD> session = GetActiveSessionId();
    if (!session) {
        return Fail(__func__, ERROR_NOT_FOUND, "QueryUserToken failed - no active session found");
    }
    if (!calls_.WTSQueryUserToken) {
        Fail(__func__, ERROR_PROC_NOT_FOUND, "QueryUserToken function is not valid");
    } else if (const DWORD error = Call(calls_.WTSQueryUserToken, *session, token.Ref())) {
        Fail(__func__, error, "QueryUserToken error = ", error);
    } else {
        OZRA_TRACE(tracer_, kDetail) << kPrefix << "GetSessionToken] rmt\tQueryUserToken succeded";
        return ozra::sOk;
    }
    return GetProcessToken(*session, token);
}

// A shell of another session is another user's.
std::optional<DWORD> WTSApi::FindShellProcess(DWORD session) const {
    const std::vector<std::byte> list = ListProcesses(calls_.NtQuerySystemInformation);
    SYSTEM_PROCESS_INFORMATION process;
    for (size_t offset = 0; offset + sizeof(process) <= list.size(); offset += process.NextEntryOffset) {
        std::memcpy(&process, &list[offset], sizeof(process));
        const UNICODE_STRING& name = process.ImageName;
        if (process.SessionId == session && name.Buffer &&
            ozra::text::CompareNoCase({ozra::AsUtf16(name.Buffer), name.Length / sizeof(char16_t)}, kShell) == 0) {
            return HandleToULong(process.UniqueProcessId);
        }
        if (process.NextEntryOffset == 0) {
            break;
        }
    }
    return std::nullopt;
}

result_t WTSApi::GetProcessToken(DWORD session, ScopedHandle& token) const {
    const std::optional<DWORD> processId = FindShellProcess(session);
    if (!processId) {
        return Fail(__func__, ERROR_NOT_FOUND, "Cannot find ", kShell, " in session ", session);
    }
    const ScopedHandle process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, *processId));
    if (!process) {
        const DWORD error = LastErrorOfFailure();
        return Fail(__func__, error, "Cannot open ", kShell, " process (", error, ")");
    }
    const DWORD error = Call(calls_.OpenProcessToken, process.get(), kTokenAccess | TOKEN_ASSIGN_PRIMARY, token.Ref());
    return error ? Fail(__func__, error, "Cannot open ", kShell, " token (", error, ") !!!!!!") : ozra::sOk;
}

result_t WTSApi::GetUserToken(ScopedHandle& userToken) const {
    if (ScopedHandle ownToken; ozra::Succeeded(OpenOwnToken(ownToken)) && !IsLocalSystemToken(ownToken.get())) {
        return ozra::sOk;
    }
    ScopedHandle sessionToken;
    if (const result_t result = GetSessionToken(sessionToken); ozra::Failed(result)) {
        Fail(__func__, ERROR_NO_TOKEN, "Cannot get session token !!!!!!!");
        return result;
    }
    return Duplicate(__func__, sessionToken.get(), userToken);
}

result_t WTSApi::ImpersonateToUser() const {
    ScopedHandle userToken;
    OZRA_RETURN_IF_FAILED(GetUserToken(userToken));
    const DWORD error = userToken ? Call(calls_.SetThreadToken, nullptr, userToken.get()) : ERROR_SUCCESS;
    return error ? Fail(__func__, error, "Cannot set thread token !!!!!!!") : ozra::sOk;
}

result_t WTSApi::GetCurrentThreadToken(ScopedHandle& token) const {
    ScopedHandle ownToken;
    if (ozra::Failed(OpenOwnToken(ownToken))) {
        return Fail(__func__, ERROR_NO_TOKEN, "Cannot get neither thread nor process token !!!!!!!");
    }
    return Duplicate(__func__, ownToken.get(), token);
}

result_t WTSApi::Impersonate(HANDLE token) const {
    if (!token) {
        return Fail(__func__, ERROR_INVALID_HANDLE, "Token is invalid !!!!!!!");
    }
    const DWORD error = Call(calls_.SetThreadToken, nullptr, token);
    return error ? Fail(__func__, error, "Cannot set thread token !!!!!!! Error: ", error) : ozra::sOk;
}

result_t WTSApi::ImpersonateLoggedOnUser(HANDLE token) const {
    if (!token) {
        return Fail(__func__, ERROR_INVALID_HANDLE, "Token is invalid !!!!!!!");
    }
    const DWORD error = Call(calls_.ImpersonateLoggedOnUser, token);
    return error ? Fail(__func__, error, "Cannot impersonate as logged on user. Error: ", DescribeSystemCode(error))
                 : ozra::sOk;
}

result_t WTSApi::RevertToSelf() const {
    return ozra::ResultFromWin32Error(Call(calls_.RevertToSelf));
}

result_t WTSApi::Logon(const AccountName& account, const ozra::wstring_t& password, ScopedHandle& token) const {
    if (!calls_.LogonUserW) {
        return Fail(__func__, ERROR_PROC_NOT_FOUND, "LogonUser not supported !!!!!!!");
    }
    if (account.user.empty() || account.domain.empty() || password.empty()) {
        return Fail(__func__, ERROR_INVALID_PARAMETER, "Invalid argument parameters !!!!!!!");
    }
    const DWORD error =
        Call(calls_.LogonUserW, ozra::AsWide(account.user.c_str()), ozra::AsWide(account.domain.c_str()),
             ozra::AsWide(password.c_str()), LOGON32_LOGON_INTERACTIVE, LOGON32_PROVIDER_DEFAULT, token.Ref());
    return error ? Fail(__func__, error, "Cannot logon user: '", account.user, "' domain: '", account.domain,
                        "' error: ", DescribeSystemCode(error))
                 : ozra::sOk;
}

result_t WTSApi::LoadProfileForUser(const AccountName& account, HANDLE token, HANDLE& profile) const {
    ozra::wstring_t user = account.user;
    PROFILEINFOW info = {};
    info.dwSize = sizeof(info);
    info.dwFlags = PI_NOUI;
    info.lpUserName = ozra::AsWide(user.data());
    if (const DWORD error = Call(calls_.LoadUserProfileW, token, &info)) {
        return Fail(__func__, error, "Can't load profile for user: '", account.user, "', domain: '", account.domain,
                    "'. Error: ", DescribeSystemCode(error));
    }
    profile = info.hProfile;
    return ozra::sOk;
}

void WTSApi::UnloadProfile(HANDLE token, HANDLE profile) const noexcept {
    if (const DWORD error = Call(calls_.UnloadUserProfile, token, profile)) {
        OZRA_TRACE(tracer_, kError) << "wdtoken\tCan't unload profile. Error: " << DescribeSystemCode(error);
    }
}

}  // namespace watchdog::common_services
