#pragma once

#include <vector>

#include "ozra/system/scoped_handle.h"

// These need the types of windows.h.
#include <userenv.h>
#include <winternl.h>
#include <wtsapi32.h>

namespace watchdog::common_services {

/// The calls that deal with sessions, tokens and profiles.
struct SystemCalls {
    /// Looks up those that a system may lack, in libraries of the system directory only.
    static SystemCalls Load();

    std::vector<ozra::ScopedLibrary> libraries;

    // Null when missing.
    decltype(&::WTSEnumerateSessionsA) WTSEnumerateSessionsA = nullptr;
    decltype(&::WTSFreeMemory) WTSFreeMemory = nullptr;
    decltype(&::WTSQueryUserToken) WTSQueryUserToken = nullptr;
    decltype(&::OpenProcessToken) OpenProcessToken = nullptr;
    decltype(&::ImpersonateLoggedOnUser) ImpersonateLoggedOnUser = nullptr;
    decltype(&::RevertToSelf) RevertToSelf = nullptr;
    decltype(&::LogonUserW) LogonUserW = nullptr;
    decltype(&::NtQuerySystemInformation) NtQuerySystemInformation = nullptr;
    decltype(&::LoadUserProfileW) LoadUserProfileW = nullptr;
    decltype(&::UnloadUserProfile) UnloadUserProfile = nullptr;

    decltype(&::LookupPrivilegeValueW) LookupPrivilegeValueW = ::LookupPrivilegeValueW;
    decltype(&::GetTokenInformation) GetTokenInformation = ::GetTokenInformation;
    decltype(&::OpenThreadToken) OpenThreadToken = ::OpenThreadToken;
    decltype(&::DuplicateToken) DuplicateToken = ::DuplicateToken;
    decltype(&::SetThreadToken) SetThreadToken = ::SetThreadToken;
};

}  // namespace watchdog::common_services
