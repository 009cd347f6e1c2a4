#include "watchdog/tokens/system_calls.h"

#include "ozra/text/string_ops.h"
#include "platform/filesystem.h"

#define FIND_CALL(library, name) calls.name = ozra::FindExport<decltype(calls.name)>(library, #name)

namespace watchdog::common_services {

SystemCalls SystemCalls::Load() {
    const ozra::wstring_t folder = win32_utils::GetSystemFilesDirectory();
    SystemCalls calls;
    const auto load = [&](std::u16string_view name) {
        ozra::wstring_t path = folder;
        ozra::text::AppendPath(path, name);
        // The flag has the library's own imports looked for beside it.
        ozra::ScopedLibrary library(
            ::LoadLibraryExW(ozra::AsWide(path.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        return calls.libraries.emplace_back(std::move(library)).get();
    };

    const HMODULE wtsapi = load(u"wtsapi32.dll");
    FIND_CALL(wtsapi, WTSEnumerateSessionsA);
    FIND_CALL(wtsapi, WTSFreeMemory);
    FIND_CALL(wtsapi, WTSQueryUserToken);
    const HMODULE advapi = load(u"advapi32.dll");
    FIND_CALL(advapi, OpenProcessToken);
    FIND_CALL(advapi, ImpersonateLoggedOnUser);
    FIND_CALL(advapi, RevertToSelf);
    FIND_CALL(advapi, LogonUserW);
    FIND_CALL(load(u"ntdll.dll"), NtQuerySystemInformation);
    const HMODULE userenv = load(u"userenv.dll");
    FIND_CALL(userenv, LoadUserProfileW);
    FIND_CALL(userenv, UnloadUserProfile);
    return calls;
}

}  // namespace watchdog::common_services
