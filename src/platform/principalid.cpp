#include "platform/principalid.h"

#include "ozra/manage_exception.h"
#include "ozra/system/sync.h"
#include "platform/guid.h"

// After the project's wrapper of the Windows header.
#include <objbase.h>

namespace ozra {
namespace {

/// The layout of a SID with room for two sub-authorities.
struct ShortSid {
    uint8_t revision;
    uint8_t subAuthorityCount;
    SID_IDENTIFIER_AUTHORITY authority;
    uint32_t subAuthorities[2];
};

/// From `PrincipalKind::kEveryone` on.
constexpr ShortSid kFixedSids[] = {
    {SID_REVISION, 1, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID}},
    {SID_REVISION, 2, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}},
    {SID_REVISION, 2, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}},
    {SID_REVISION, 2, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_GUESTS}},
    {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_LOCAL_SYSTEM_RID}},
    {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_LOCAL_SERVICE_RID}},
    {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_NETWORK_SERVICE_RID}},
};

struct SidBuffer {
    alignas(DWORD) uint8_t bytes[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(bytes);
};

result_t LookUpAccount(const wchar_t* name, bytes_t& sid) {
    constexpr int kMaxAttempts = 5;
    wstring_t domain;
    DWORD domainSize = MAX_COMPUTERNAME_LENGTH + 1;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        domain.resize(domainSize);
        SidBuffer buffer;
        SID_NAME_USE use = SidTypeUnknown;
        if (::LookupAccountNameW(nullptr, name, buffer.bytes, &buffer.size, AsWide(domain.data()), &domainSize, &use)) {
            sid = CopySidValue(buffer.bytes);
            return sOk;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return ResultFromLastError();
        }
    }
    return eCancelled;
}

bytes_t LocalAccountSid(WELL_KNOWN_SID_TYPE type) {
    bytes_t computer = GetComputerAccountSid();
    SidBuffer buffer;
    OZRA_CHECK_WIN32(::CreateWellKnownSid(type, computer.data(), buffer.bytes, &buffer.size));
    return CopySidValue(buffer.bytes);
}

constinit OnceValue<bytes_t> computerAccountSid;

}  // namespace

result_t PrincipalKindToSid(PrincipalKind kind, bytes_t& sid) noexcept try {
    if (kind > PrincipalKind::kNetworkService) {
        return eInvalidArgument;
    }
    if (kind < PrincipalKind::kEveryone) {
        sid = LocalAccountSid(kind == PrincipalKind::kAdministrator ? WinAccountAdministratorSid : WinAccountGuestSid);
    } else {
        ShortSid fixed = kFixedSids[static_cast<size_t>(kind) - static_cast<size_t>(PrincipalKind::kEveryone)];
        sid = CopySidValue(&fixed);
    }
    return sOk;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

bytes_t GetComputerAccountSid() {
    return computerAccountSid.Get([] {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = std::size(name);
        OZRA_CHECK_WIN32(::GetComputerNameW(name, &size));
        bytes_t sid;
        OZRA_CHECK_RESULT(LookUpAccount(name, sid));
        return sid;
    });
}

bytes_t CopySidValue(void* sid) {
    bytes_t value(::GetLengthSid(sid));
    OZRA_CHECK_WIN32(::CopySid(value.size(), value.data(), sid));
    return value;
}

guid_t CreateUniquePrincipalId() {
    GUID guid;
    OZRA_CHECK_RESULT(static_cast<result_t>(::CoCreateGuid(&guid)));
    return GuidFromPlatform(guid);
}

}  // namespace ozra
