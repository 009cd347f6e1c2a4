#pragma once

// Security identifiers, each held as the bytes of the platform's SID structure.

#include <functional>

#include "ozra/system/windows.h"
#include "ozra/types/guid.h"
#include "ozra/types/vector.h"

namespace ozra {

enum class PrincipalKind : uint32_t {
    kAdministrator,
    kGuest,
    kEveryone,
    kAdministrators,
    kUsers,
    kGuests,
    kLocalSystem,
    kLocalService,
    kNetworkService,
};

/// Leaves `sid` untouched on failure; `eInvalidArgument` for an unknown kind.
[[nodiscard]] result_t PrincipalKindToSid(PrincipalKind kind, bytes_t& sid) noexcept;

/// The SID of the computer's own account domain, looked up once. Throws on failure.
bytes_t GetComputerAccountSid();

/// Copies a SID that a system call has produced.
[[nodiscard]] result_t CopySidToVector(bytes_t& value, void* sid) noexcept;

/// The buffer sizes to start with, and how often to ask before giving up with `eCancelled`.
struct AccountLookupPlan {
    int maxCalls;
    uint32_t sidSize;
    uint32_t domainSize;
};

/// How the computer's own account is looked up: with room for the largest SID and for the longest computer name.
inline constexpr AccountLookupPlan kComputerAccountLookupPlan = {5, SECURITY_MAX_SID_SIZE, MAX_COMPUTERNAME_LENGTH + 1};

/// The system's look-up of an account by its name, as `LookupAccountNameW` answers it.
using AccountNameLookup = std::function<BOOL(const wchar_t* system, const wchar_t* name, PSID sid, DWORD* sidSize,
                                             wchar_t* domain, DWORD* domainSize, SID_NAME_USE* use)>;

/// The SID and, when `type` is not null, the SID_NAME_USE of an account.
[[nodiscard]] result_t LookUpAccount(const char16_t* name, const AccountLookupPlan& plan, bytes_t& sid, uint32_t* type,
                                     const AccountNameLookup& lookup = ::LookupAccountNameW) noexcept;

/// A new GUID. Throws on failure.
guid_t CreateUniquePrincipalId();

}  // namespace ozra
