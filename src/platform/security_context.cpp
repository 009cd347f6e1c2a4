#include "platform/security_context.h"

#include <userenv.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "ozra/exception.h"
#include "ozra/trace/trace.h"
#include "platform/principalid.h"

namespace ozra::security {
namespace {

/// Returns a Win32 error, and leaves `information` untouched on failure.
DWORD ReadTokenInformation(const TokenQuery& query, HANDLE token, TOKEN_INFORMATION_CLASS kind,
                           std::vector<std::byte>& information) {
    DWORD size = 0;
    if (!query(token, kind, nullptr, 0, &size) && ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return LastErrorOfFailure();
    }
    std::vector<std::byte> read(size);
    if (!query(token, kind, read.data(), size, &size)) {
        return LastErrorOfFailure();
    }
    information = std::move(read);
    return ERROR_SUCCESS;
}

/// An answer that is a DWORD, read into a DWORD: the system documents these answers by their type, and does not answer
/// every one of them when asked for its size first (the session id refuses any other size with ERROR_BAD_LENGTH, and
/// says no size). Returns a Win32 error, and leaves `value` untouched on failure.
DWORD ReadTokenDword(const TokenQuery& query, HANDLE token, TOKEN_INFORMATION_CLASS kind, DWORD& value) {
    DWORD read = 0;
    DWORD size = 0;
    if (!query(token, kind, &read, sizeof(read), &size)) {
        return LastErrorOfFailure();
    }
    value = read;
    return ERROR_SUCCESS;
}

/// An answer of a fixed size.
template <class T>
const T& As(const std::vector<std::byte>& information) {
    OZRA_CHECK(information.size() >= sizeof(T));
    return *reinterpret_cast<const T*>(information.data());
}

/// The entries of a list of groups. The system answers with the count and as many entries as it says, so a list without
/// entries may be the count alone.
std::span<const SID_AND_ATTRIBUTES> GroupsOf(const std::vector<std::byte>& information) {
    constexpr size_t kHead = offsetof(TOKEN_GROUPS, Groups);
    OZRA_CHECK(information.size() >= kHead);
    DWORD count = 0;
    std::memcpy(&count, information.data() + offsetof(TOKEN_GROUPS, GroupCount), sizeof(count));
    OZRA_CHECK(count <= (information.size() - kHead) / sizeof(SID_AND_ATTRIBUTES));
    if (count == 0) {
        return {};
    }
    return {reinterpret_cast<const SID_AND_ATTRIBUTES*>(information.data() + kHead), count};
}

/// A SID of the answer, which the system puts after the answer's fixed part: whole, and within the answer.
PSID SidOf(const std::vector<std::byte>& information, PSID sid) {
    const auto first = reinterpret_cast<uintptr_t>(information.data());
    const auto at = reinterpret_cast<uintptr_t>(sid);
    const uintptr_t end = first + information.size();
    OZRA_CHECK(at >= first && at <= end && end - at >= offsetof(SID, SubAuthority));
    OZRA_CHECK(end - at >= ::GetSidLengthRequired(static_cast<const SID*>(sid)->SubAuthorityCount) &&
               ::IsValidSid(sid));
    return sid;
}

}  // namespace

result_t ReadTokenStanding(HANDLE token, TokenStanding& standing, TokenQuery query) noexcept try {
    const auto read = [&query, token](TOKEN_INFORMATION_CLASS kind, std::vector<std::byte>& information) {
        return ResultFromWin32Error(ReadTokenInformation(query, token, kind, information));
    };
    TokenStanding found;
    std::vector<std::byte> information;
    OZRA_RETURN_IF_FAILED(read(TokenUser, information));
    const SID_AND_ATTRIBUTES& user = As<TOKEN_USER>(information).User;
    OZRA_RETURN_IF_FAILED(CopySidToVector(found.user, SidOf(information, user.Sid)));
    found.userDenyOnly = (user.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) != 0;

    DWORD session = 0;
    OZRA_RETURN_IF_FAILED(ResultFromWin32Error(ReadTokenDword(query, token, TokenSessionId, session)));
    found.sessionId = session;

    OZRA_RETURN_IF_FAILED(read(TokenIntegrityLevel, information));
    const PSID label = SidOf(information, As<TOKEN_MANDATORY_LABEL>(information).Label.Sid);
    OZRA_CHECK(*::GetSidSubAuthorityCount(label) > 0);
    found.integrityLevel = *::GetSidSubAuthority(label, *::GetSidSubAuthorityCount(label) - 1);

    OZRA_RETURN_IF_FAILED(read(TokenGroups, information));
    for (const SID_AND_ATTRIBUTES& group : GroupsOf(information)) {
        // The label among the groups is the integrity level, read above.
        const bool denyOnly = (group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) != 0;
        if ((group.Attributes & SE_GROUP_INTEGRITY) == 0 && (denyOnly || (group.Attributes & SE_GROUP_ENABLED) != 0)) {
            bytes_t& sid = (denyOnly ? found.denyOnlyGroups : found.enabledGroups).emplace_back();
            OZRA_RETURN_IF_FAILED(CopySidToVector(sid, SidOf(information, group.Sid)));
        }
    }

    // A system that does not know the question has no such tokens: Wine implements no restricting SIDs, and app
    // containers came with Windows 8.
    if (const DWORD error = ReadTokenInformation(query, token, TokenRestrictedSids, information);
        error != ERROR_INVALID_FUNCTION) {
        OZRA_RETURN_IF_FAILED(ResultFromWin32Error(error));
        found.restricted = !GroupsOf(information).empty();
    }
    DWORD inContainer = 0;
    if (const DWORD error = ReadTokenDword(query, token, TokenIsAppContainer, inContainer);
        error != ERROR_INVALID_PARAMETER) {
        OZRA_RETURN_IF_FAILED(ResultFromWin32Error(error));
        found.appContainer = inContainer != 0;
    }
    standing = std::move(found);
    return sOk;
} catch (const std::bad_alloc&) {
    return eOutOfMemory;
} catch (...) {
    return eUnexpected;
}

const char* WhyWeaker(const TokenStanding& token, const TokenStanding& reference) noexcept {
    if (token.user != reference.user) {
        return "it belongs to another user";
    }
    if (token.userDenyOnly && !reference.userDenyOnly) {
        return "its user's own SID only denies";
    }
    if (token.integrityLevel < reference.integrityLevel) {
        return "its integrity level is lower";
    }
    if (token.restricted && !reference.restricted) {
        return "it has restricted SIDs";
    }
    if (token.appContainer && !reference.appContainer) {
        return "it runs in an app container";
    }
    const auto enabledThere = [&reference](const bytes_t& group) {
        return std::ranges::find(reference.enabledGroups, group) != reference.enabledGroups.end();
    };
    if (std::ranges::any_of(token.denyOnlyGroups, enabledThere)) {
        return "a group that is enabled in the other only denies in it";
    }
    return nullptr;
}

SecurityContext::SecurityContext(const OpenThreadTokenCall& open) {
    OZRA_CHECK_WIN32(
        open(::GetCurrentThread(), TOKEN_DUPLICATE | TOKEN_IMPERSONATE | TOKEN_QUERY, TRUE, token_.Ref()) ||
        ::GetLastError() == ERROR_NO_TOKEN);
}

SecurityContext::~SecurityContext() {
    if (profile_) {
        ::UnloadUserProfile(token_.get(), profile_);
    }
}

void EndProcessForLostImpersonation(ITracer* tracer, const char* where) noexcept {
    const DWORD error = ::GetLastError();
    try {
        OZRA_TRACE(tracer, kError) << where << "\tCould not act as the client again, windows error: " << error
                                   << "; ending the process";
    } catch (...) {
        // Nothing may keep the process from ending.
    }
    ::RaiseFailFastException(nullptr, nullptr, 0);
    ::TerminateProcess(::GetCurrentProcess(), error);
    __builtin_unreachable();
}

RevertToSelfScope::RevertToSelfScope(Restore restore, const OpenThreadTokenCall& open)
    : context_(open), restore_(restore) {
    ::RevertToSelf();
}

RevertToSelfScope::~RevertToSelfScope() {
    if (context_.Token() && !restore_(context_.Token())) {
        EndProcessForLostImpersonation(nullptr, "ozra::security::RevertToSelfScope::~RevertToSelfScope");
    }
}

}  // namespace ozra::security
