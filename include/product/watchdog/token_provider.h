#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"

namespace watchdog::common_services {

/// An identity. Safe to call from any thread.
struct IToken : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x8a26f7b8;

    /// Makes the calling thread act as this identity. After a failure the thread acts as it did before, which in a
    /// service is the system account.
    [[nodiscard]] virtual ozra::result_t OZRA_CALL Impersonate() = 0;
};

struct ITokenProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xe5db9697;

    /// Whoever has the active session at the time of impersonation. A thread that acts as a user stays that user.
    virtual ozra::result_t OZRA_CALL GetUserToken(IToken** token) = 0;
    /// Logs on at the first impersonation, and off with the token. `account` is "domain\user", "user@domain" or a
    /// local user, and `password` is in the keyring's stored form.
    virtual ozra::result_t OZRA_CALL GetSpecificUserToken(const ozra::wstring_t& account,
                                                          const ozra::wstring_t& password, IToken** token) = 0;
    /// Whom the calling thread acts as now.
    virtual ozra::result_t OZRA_CALL GetCurrentThreadToken(IToken** token) = 0;
    /// The service's own identity.
    virtual ozra::result_t OZRA_CALL GetSelfToken(IToken** token) = 0;
};

struct ITokenProviderFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x6261ec36;

    /// Both enable, in the process's token, the privileges that logging on and impersonating need.
    virtual ozra::result_t OZRA_CALL CreateTokenProvider(ITokenProvider** provider) = 0;
    /// This provider's current-thread token changes nothing.
    virtual ozra::result_t OZRA_CALL CreateFakeTokenProvider(ITokenProvider** provider) = 0;
};

}  // namespace watchdog::common_services
