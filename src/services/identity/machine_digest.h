#pragma once

#include <functional>
#include <span>

#include "ozra/system/windows.h"
#include "ozra/types/guid.h"
#include "ozra/types/string.h"

// After the project's wrapper of the Windows header.
#include <wincrypt.h>

namespace product::xdr::sensor_id {

// Each throws on failure.

/// The last 12 bytes of the account domain's record, which end its SID, and four zero bytes.
std::array<uint8_t, 16> GetMachineSid();

/// In the ANSI code page, with its terminating zero byte as part of the text.
ozra::string_t GetComputerNameDnsFullyQualified();

/// The calls that open the CryptoAPI context of a digest and give it back.
struct DigestContextCalls {
    std::function<BOOL(HCRYPTPROV* provider, const wchar_t* container, const wchar_t* name, DWORD type, DWORD flags)>
        acquire = ::CryptAcquireContextW;
    std::function<BOOL(HCRYPTPROV provider, DWORD flags)> release = ::CryptReleaseContext;
};

/// MD5(sid, MD5(the name in upper case)). The name's zero byte counts: ids that are in use depend on it. Each MD5
/// opens a verifying context that asks nothing of the user, and gives it back.
ozra::guid_t DigestMachineIdentity(const std::array<uint8_t, 16>& sid, ozra::string_t name,
                                   const DigestContextCalls& calls = {});

}  // namespace product::xdr::sensor_id
