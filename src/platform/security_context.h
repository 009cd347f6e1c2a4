#pragma once

#include <functional>
#include <vector>

#include "ozra/system/scoped_handle.h"
#include "ozra/trace/tracer.h"
#include "ozra/types/vector.h"

namespace ozra::security {

/// What a token lets its process do, as far as it matters when the service acts for that process.
struct TokenStanding {
    bytes_t user;  ///< The user's SID.
    /// Its user's SID only denies, as in a token made with that SID among those to disable.
    bool userDenyOnly = false;
    uint32_t sessionId = 0;
    uint32_t integrityLevel = 0;  ///< The relative id of its mandatory label: 0x1000 low, 0x2000 medium, ...
    bool restricted = false;      ///< Has restricting SIDs.
    bool appContainer = false;
    /// The SIDs of its groups that are enabled, and of those that only deny, apart from its integrity label.
    std::vector<bytes_t> enabledGroups;
    std::vector<bytes_t> denyOnlyGroups;
};

/// How a token is asked about itself, as `GetTokenInformation` is.
using TokenQuery =
    std::function<BOOL(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* information, DWORD size, DWORD* needed)>;

/// Reads it from a token opened with TOKEN_QUERY. Leaves `standing` untouched on failure.
[[nodiscard]] result_t ReadTokenStanding(HANDLE token, TokenStanding& standing,
                                         TokenQuery query = ::GetTokenInformation) noexcept;

/// Why a process with `token` may do less than one with `reference` ("its integrity level is lower", ...); null when it
/// may not. Only what takes rights away counts: privileges, further groups and a higher label do not.
[[nodiscard]] const char* WhyWeaker(const TokenStanding& token, const TokenStanding& reference) noexcept;

/// As `OpenThreadToken`: how the module asks for a thread's token wherever a test stands in for the system.
using OpenThreadTokenCall = std::function<BOOL(HANDLE thread, DWORD access, BOOL openAsSelf, PHANDLE token)>;

/// Whom a thread acts as: a token, or none for the process itself, and perhaps that user's loaded profile.
class SecurityContext {
public:
    /// Captures the calling thread's impersonation. Throws when that cannot be read: only a thread without a token
    /// acts as the process, and one whose token may not be opened is someone else.
    explicit SecurityContext(const OpenThreadTokenCall& open = ::OpenThreadToken);
    /// Takes over a token and the profile that was loaded for it.
    SecurityContext(ScopedHandle token, HANDLE profile) noexcept : token_(std::move(token)), profile_(profile) {}
    SecurityContext(const SecurityContext&) = delete;
    SecurityContext& operator=(const SecurityContext&) = delete;
    ~SecurityContext();

    HANDLE Token() const noexcept { return token_.get(); }

private:
    ScopedHandle token_;
    HANDLE profile_ = nullptr;
};

/// Ends the process at once, after a line on `tracer` when there is one. For a thread that could not take back the
/// identity of the client that it acts for: it must not go on as the service while its code believes otherwise.
[[noreturn]] void EndProcessForLostImpersonation(ITracer* tracer, const char* where) noexcept;

/// Acts as the process for a scope, then as the captured user again. Must end on the thread that began it. When the
/// captured user cannot be taken back, the process ends.
class RevertToSelfScope {
public:
    /// How the captured token is put back on the thread.
    using Restore = BOOL(WINAPI*)(HANDLE token);

    explicit RevertToSelfScope(Restore restore = ::ImpersonateLoggedOnUser,
                               const OpenThreadTokenCall& open = ::OpenThreadToken);
    RevertToSelfScope(const RevertToSelfScope&) = delete;
    RevertToSelfScope& operator=(const RevertToSelfScope&) = delete;
    ~RevertToSelfScope();

private:
    SecurityContext context_;
    Restore restore_;
};

}  // namespace ozra::security
