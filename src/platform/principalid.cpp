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

result_t LocalAccountSid(WELL_KNOWN_SID_TYPE type, bytes_t& sid) {
    bytes_t computer = GetComputerAccountSid();
    SidBuffer buffer;
    return ::CreateWellKnownSid(type, computer.data(), buffer.bytes, &buffer.size) ? CopySidToVector(sid, buffer.bytes)
                                                                                   : ResultFromLastError();
}

constinit OnceValue<bytes_t> computerAccountSid;

}  // namespace

result_t PrincipalKindToSid(PrincipalKind kind, bytes_t& sid) noexcept try {
    if (kind > PrincipalKind::kNetworkService) {
        return eInvalidArgument;
    }
    if (kind < PrincipalKind::kEveryone) {
        return LocalAccountSid(kind == PrincipalKind::kAdministrator ? WinAccountAdministratorSid : WinAccountGuestSid,
                               sid);
    }
    ShortSid fixed = kFixedSids[static_cast<size_t>(kind) - static_cast<size_t>(PrincipalKind::kEveryone)];
    return CopySidToVector(sid, &fixed);
} catch (const std::exception&) {
    return ManageException(nullptr);
}

bytes_t GetComputerAccountSid() {
    return computerAccountSid.Get([] {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = std::size(name);
        OZRA_CHECK_WIN32(::GetComputerNameW(name, &size));
        bytes_t sid;
        OZRA_CHECK_RESULT(LookUpAccount(AsUtf16(name), kComputerAccountLookupPlan, sid, nullptr));
        return sid;
    });
}

result_t CopySidToVector(bytes_t& value, void* sid) noexcept try {
    bytes_t copy(::GetLengthSid(sid), value.get_allocator());
    if (!::CopySid(copy.size(), copy.data(), sid)) {
        return ResultFromLastError();
    }
    value.swap(copy);
    return sOk;
} catch (const std::exception&) {
    return eOutOfMemory;
}

result_t LookUpAccount(const char16_t* name, const AccountLookupPlan& plan, bytes_t& sid, uint32_t* type,
                       const AccountNameLookup& lookup) noexcept try {
    SidBuffer buffer{.size = plan.sidSize};
    wstring_t domain;
    DWORD domainSize = plan.domainSize;
    for (int call = 0; call < plan.maxCalls; ++call) {
        if (domainSize != 0) {
            domain.resize(domainSize - 1);
        }
        buffer.size = std::min<DWORD>(buffer.size, sizeof(buffer.bytes));
        SID_NAME_USE use = SidTypeUnknown;
        if (lookup(nullptr, AsWide(name), buffer.bytes, &buffer.size, AsWide(domain.data()), &domainSize, &use)) {
            if (type) {
                *type = use;
            }
            return CopySidToVector(sid, buffer.bytes);
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return ResultFromLastError();
        }
    }
    return eCancelled;
} catch (const std::exception&) {
    return eOutOfMemory;
}

guid_t CreateUniquePrincipalId() {
    GUID guid;
    OZRA_CHECK_RESULT(static_cast<result_t>(::CoCreateGuid(&guid)));
    return GuidFromPlatform(guid);
}

}  // namespace ozra
