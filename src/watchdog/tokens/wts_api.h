#pragma once

#include <optional>

#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"
#include "watchdog/tokens/system_calls.h"

namespace watchdog::common_services {

struct AccountName {
    ozra::wstring_t user;
    ozra::wstring_t domain;
};

/// Splits "domain\user" or "user@domain". Any other account is a user of this computer, whose domain is ".".
AccountName SplitAccountName(std::u16string_view account);

/// Sessions, tokens and profiles. Each operation traces its own failure and returns its code.
/// It changes nothing in itself after construction, so any thread may call.
class WTSApi {
public:
    /// Enables the privileges that the operations need, as far as the process has them.
    WTSApi(ozra::ITracer* tracer, SystemCalls calls);

    /// Has the thread act as the active session's user, unless it already acts as somebody other than the system.
    [[nodiscard]] ozra::result_t ImpersonateToUser() const;
    /// An impersonation token for whom the thread acts as.
    [[nodiscard]] ozra::result_t GetCurrentThreadToken(ozra::ScopedHandle& token) const;
    [[nodiscard]] ozra::result_t Impersonate(HANDLE token) const;
    [[nodiscard]] ozra::result_t ImpersonateLoggedOnUser(HANDLE token) const;
    [[nodiscard]] ozra::result_t RevertToSelf() const;

    [[nodiscard]] ozra::result_t Logon(const AccountName& account, const ozra::wstring_t& password,
                                       ozra::ScopedHandle& token) const;
    [[nodiscard]] ozra::result_t LoadProfileForUser(const AccountName& account, HANDLE token, HANDLE& profile) const;
    void UnloadProfile(HANDLE token, HANDLE profile) const noexcept;

private:
    void EnablePrivilege(HANDLE token, const wchar_t* name) const;
    std::optional<DWORD> GetActiveSessionId() const;
    ozra::result_t OpenOwnToken(ozra::ScopedHandle& token) const;
    ozra::result_t Duplicate(const char* operation, HANDLE source, ozra::ScopedHandle& token) const;
    /// Throws when the token's user cannot be read.
    bool IsLocalSystemToken(HANDLE token) const;
    ozra::result_t GetSessionToken(ozra::ScopedHandle& token) const;
    std::optional<DWORD> FindShellProcess(DWORD session) const;
    ozra::result_t GetProcessToken(DWORD session, ozra::ScopedHandle& token) const;
    /// Succeeds without a token for a thread that already acts as a user.
    ozra::result_t GetUserToken(ozra::ScopedHandle& userToken) const;

    /// Traces `message` for `operation` and gives the code of `error`.
    template <class... Parts>
    ozra::result_t Fail(const char* operation, DWORD error, const Parts&... message) const;

    ozra::ITracer* const tracer_;
    const SystemCalls calls_;
};

}  // namespace watchdog::common_services
