#pragma once

// Security identifiers, each held as the bytes of the platform's SID structure.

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
bytes_t CopySidValue(void* sid);

/// A new GUID. Throws on failure.
guid_t CreateUniquePrincipalId();

}  // namespace ozra
