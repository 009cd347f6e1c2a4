#pragma once

// Account names for security identifiers, which are given as the bytes of the platform's SID structure.

#include <array>
#include <span>

#include "ozra/system/sync.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace product {

/// `LookupAccountSidW` on this computer.
BOOL LookUpLocalAccount(PSID sid, LPWSTR name, DWORD* nameSize, LPWSTR domain, DWORD* domainSize, SID_NAME_USE* use);
using AccountLookUp = decltype(&LookUpLocalAccount);

/// "domain\name", with the backslash also when the domain is empty. Leaves its outputs untouched on failure.
[[nodiscard]] ozra::result_t AccountNameFromSid(std::span<const uint8_t> sid, ozra::wstring_t& name, SID_NAME_USE& use,
                                                AccountLookUp lookUp = LookUpLocalAccount) noexcept;

/// Gives names as `AccountNameFromSid` does, but remembers those of the service accounts. It looks them up on first
/// use: a look-up while the module loads would run under the loader lock. Safe to call from any thread.
class AccountNames {
public:
    constexpr explicit AccountNames(AccountLookUp lookUp = LookUpLocalAccount) noexcept : lookUp_(lookUp) {}

    [[nodiscard]] ozra::result_t Get(std::span<const uint8_t> sid, ozra::wstring_t& name) noexcept;

private:
    struct WellKnownPrincipal {
        ozra::bytes_t sid;
        ozra::wstring_t name;  ///< Empty when it could not be found.
    };
    using WellKnownPrincipals = std::array<WellKnownPrincipal, 3>;

    WellKnownPrincipals LookUpServiceAccounts() const noexcept;

    AccountLookUp lookUp_;
    ozra::OnceValue<WellKnownPrincipals> serviceAccounts_;
};

/// Asks the process-wide `AccountNames`.
[[nodiscard]] ozra::result_t GetAccountNameForSid(std::span<const uint8_t> sid, ozra::wstring_t& name) noexcept;

/// LocalSystem, LocalService or NetworkService.
bool IsServiceAccountSid(std::span<const uint8_t> sid) noexcept;

}  // namespace product
