#include "watchdog/tokens/system_calls.h"

#include "platform/filesystem.h"

#define FIND_CALL(library, name) calls.name = ozra::FindExport<decltype(calls.name)>(library, #name)

namespace watchdog::common_services {

SystemCalls SystemCalls::Load() {
    SystemCalls calls;
    const auto load = [&](std::u16string_view name) {
        return calls.libraries.emplace_back(win32_utils::LoadSystemLibrary(name)).get();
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
