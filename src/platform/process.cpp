#include "platform/process.h"

#include <userenv.h>

namespace ozra {
namespace {

using ScopedEnvironmentBlock = UniqueHandle<NullHandleTraits<void*, ::DestroyEnvironmentBlock>>;

constexpr int kMaxAttempts = 30;
constexpr DWORD kRetryPauseMs = 100;

}  // namespace

wstring_t QuoteCommandLine(std::u16string_view path, std::u16string_view arguments) {
    return wstring_t(u"\"") + path + (arguments.empty() ? u"\"" : u"\" ") + arguments;
}

DWORD CreateProcessAsUserInDefaultDesktop(HANDLE userToken, const char16_t* applicationName,
                                          std::u16string_view commandLine, ScopedHandle& process,
                                          decltype(&::CreateProcessAsUserW) create) {
    ScopedEnvironmentBlock environment;
    ScopedHandle primaryToken;
    if (!::CreateEnvironmentBlock(environment.Ref(), userToken, FALSE) ||
        !::DuplicateTokenEx(userToken, TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY, nullptr,
                            SecurityImpersonation, TokenPrimary, primaryToken.Ref())) {
        return LastErrorOfFailure();
    }

    wchar_t desktop[] = L"winsta0\\default";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.lpDesktop = desktop;
    wstring_t writableCommandLine(commandLine);

    PROCESS_INFORMATION started = {};
    for (int attempt = 1;
         !create(primaryToken.get(), AsWide(applicationName), AsWide(writableCommandLine.data()), nullptr, nullptr,
                 FALSE, CREATE_UNICODE_ENVIRONMENT, environment.get(), nullptr, &startup, &started);
         ++attempt) {
        if (const DWORD error = LastErrorOfFailure(); error != ERROR_PIPE_NOT_CONNECTED || attempt == kMaxAttempts) {
            return error;
        }
        ::Sleep(kRetryPauseMs);
    }
    const ScopedHandle thread(started.hThread);
    process.reset(started.hProcess);
    return ERROR_SUCCESS;
}

}  // namespace ozra
