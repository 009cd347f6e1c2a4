#include "events/converters/account_names.h"

#include "ozra/manage_exception.h"
#include "ozra/text/string_ops.h"
#include "platform/principalid.h"

namespace product {
namespace {

constexpr std::array kServiceAccounts = {ozra::PrincipalKind::kLocalService, ozra::PrincipalKind::kLocalSystem,
                                         ozra::PrincipalKind::kNetworkService};

constinit AccountNames accountNames;

/// Null unless the bytes hold a whole SID: the system trusts the count of sub-authorities in it.
PSID AsSid(std::span<const uint8_t> bytes) noexcept {
    const bool whole = bytes.size() >= offsetof(SID, SubAuthority) &&
                       bytes.size() >= ::GetSidLengthRequired(bytes[offsetof(SID, SubAuthorityCount)]);
    PSID sid = const_cast<uint8_t*>(bytes.data());
    return whole && ::IsValidSid(sid) ? sid : nullptr;
}

}  // namespace

BOOL LookUpLocalAccount(PSID sid, LPWSTR name, DWORD* nameSize, LPWSTR domain, DWORD* domainSize, SID_NAME_USE* use) {
    return ::LookupAccountSidW(nullptr, sid, name, nameSize, domain, domainSize, use);
}

ozra::result_t AccountNameFromSid(std::span<const uint8_t> sid, ozra::wstring_t& name, SID_NAME_USE& use,
                                  AccountLookUp lookUp) noexcept try {
    constexpr DWORD kUsualNameSize = 257;
    constexpr DWORD kUsualDomainSize = 16;

    const PSID checked = AsSid(sid);
    if (!checked) {
        return ozra::ResultFromWin32Error(ERROR_INVALID_SID);
    }
    ozra::wstring_t account;
    ozra::wstring_t domain;
    SID_NAME_USE foundUse = SidTypeUnknown;
    for (DWORD accountSize = kUsualNameSize, domainSize = kUsualDomainSize;;) {
        account.resize(accountSize);
        domain.resize(domainSize);
        if (lookUp(checked, ozra::AsWide(account.data()), &accountSize, ozra::AsWide(domain.data()), &domainSize,
                   &foundUse)) {
            break;
        }
        if (const DWORD error = ::GetLastError(); error != ERROR_INSUFFICIENT_BUFFER) {
            return ozra::ResultFromWin32Error(error);
        }
        if (accountSize <= account.size() && domainSize <= domain.size()) {
            return ozra::eBufferTooSmall;
        }
        accountSize = std::max<DWORD>(accountSize, account.size());
        domainSize = std::max<DWORD>(domainSize, domain.size());
    }
    name = ozra::wstring_t(domain.c_str()) + u"\\" + account.c_str();
    use = foundUse;
    return ozra::sOk;
} catch (...) {
    return ozra::ManageException(nullptr);
}

AccountNames::WellKnownPrincipals AccountNames::LookUpServiceAccounts() const noexcept {
    WellKnownPrincipals principals;
    static_assert(principals.size() == kServiceAccounts.size());
    for (size_t i = 0; i < principals.size(); ++i) {
        SID_NAME_USE use = SidTypeUnknown;
        if (ozra::Succeeded(ozra::PrincipalKindToSid(kServiceAccounts[i], principals[i].sid))) {
            static_cast<void>(AccountNameFromSid(principals[i].sid, principals[i].name, use, lookUp_));
        }
    }
    return principals;
}

ozra::result_t AccountNames::Get(std::span<const uint8_t> sid, ozra::wstring_t& name) noexcept {
    for (const WellKnownPrincipal& principal : serviceAccounts_.Get([this] { return LookUpServiceAccounts(); })) {
        if (!principal.name.empty() && std::ranges::equal(principal.sid, sid)) {
            return ozra::AssignText(name, principal.name);
        }
    }
    SID_NAME_USE use = SidTypeUnknown;
    return AccountNameFromSid(sid, name, use, lookUp_);
}

ozra::result_t GetAccountNameForSid(std::span<const uint8_t> sid, ozra::wstring_t& name) noexcept {
    return accountNames.Get(sid, name);
}

bool IsServiceAccountSid(std::span<const uint8_t> sid) noexcept {
    const PSID checked = AsSid(sid);
    return checked && std::ranges::any_of(kServiceAccounts, [checked](ozra::PrincipalKind kind) {
               ozra::bytes_t known;
               return ozra::Succeeded(ozra::PrincipalKindToSid(kind, known)) && ::EqualSid(checked, known.data());
           });
}

}  // namespace product
