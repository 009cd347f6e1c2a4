#include "platform/process.h"

#include <userenv.h>

namespace ozra {
namespace {

constexpr int kMaxAttempts = 30;
constexpr DWORD kRetryPauseMs = 100;

}  // namespace

wstring_t QuoteCommandLine(std::u16string_view path, std::u16string_view arguments) {
    return wstring_t(u"\"") + path + (arguments.empty() ? u"\"" : u"\" ") + arguments;
}

result_t StartProcess(const wstring_t& path, wstring_t commandLine, ScopedHandle& process) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(AsWide(path.c_str()), AsWide(commandLine.data()), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &started)) {
        return ResultFromLastError();
    }
    const ScopedHandle thread(started.hThread);
    process.reset(started.hProcess);
    return sOk;
}

bool FreeEnvironmentBlock(void* block) noexcept {
    return ::DestroyEnvironmentBlock(block) != FALSE;
}

DWORD DuplicatePrimaryToken(HANDLE userToken, ScopedHandle& primaryToken) noexcept {
    return ::DuplicateTokenEx(userToken, TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY, nullptr,
                              SecurityImpersonation, TokenPrimary, primaryToken.Ref())
               ? ERROR_SUCCESS
               : LastErrorOfFailure();
}

DWORD StartInDefaultDesktop(HANDLE primaryToken, const char16_t* applicationName, std::u16string_view commandLine,
                            void* environment, ScopedHandle& process, const ProcessCreation& create) {
    wchar_t desktop[] = L"winsta0\\default";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.lpDesktop = desktop;
    wstring_t writableCommandLine(commandLine);

    PROCESS_INFORMATION started = {};
    if (!create(primaryToken, AsWide(applicationName), AsWide(writableCommandLine.data()), nullptr, nullptr, FALSE,
                CREATE_UNICODE_ENVIRONMENT, environment, nullptr, &startup, &started)) {
        return LastErrorOfFailure();
    }
    const ScopedHandle thread(started.hThread);
    process.reset(started.hProcess);
    return ERROR_SUCCESS;
}

DWORD CreateProcessAsUserInDefaultDesktop(HANDLE userToken, const char16_t* applicationName,
                                          std::u16string_view commandLine, ScopedHandle& process,
                                          const ProcessCreation& create) {
    ScopedEnvironmentBlock environment;
    if (!::CreateEnvironmentBlock(environment.Ref(), userToken, FALSE)) {
        return LastErrorOfFailure();
    }
    ScopedHandle primaryToken;
    if (const DWORD error = DuplicatePrimaryToken(userToken, primaryToken)) {
        return error;
    }
    for (int attempt = 1;; ++attempt) {
        const DWORD error =
            StartInDefaultDesktop(primaryToken.get(), applicationName, commandLine, environment.get(), process, create);
        if (error != ERROR_PIPE_NOT_CONNECTED || attempt == kMaxAttempts) {
            return error;
        }
        ::Sleep(kRetryPauseMs);
    }
}

}  // namespace ozra
