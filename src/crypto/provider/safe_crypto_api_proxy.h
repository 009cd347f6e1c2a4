#pragma once

#include <functional>

#include "ozra/object/intrusive_ptr.h"
#include "ozra/system/windows.h"
#include "product/crypto/safe_crypto_api.h"

#include <wincrypt.h>

namespace product_platform::windows {

/// The provider's name on a system of this version (major * 256 + minor).
const wchar_t* CryptGetRsaAesProviderName(uint32_t osVersion) noexcept;
const wchar_t* CryptGetRsaAesProviderName();

}  // namespace product_platform::windows

namespace brivan_common::crypto_provider {

/// The data protection's two directions, and the release of the block that either gives.
struct DpapiCalls {
    using Direction = std::function<BOOL(DATA_BLOB* data, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out)>;

    Direction protect = [](DATA_BLOB* data, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out) {
        return ::CryptProtectData(data, nullptr, entropy, nullptr, nullptr, flags, out);
    };
    Direction unprotect = [](DATA_BLOB* data, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out) {
        return ::CryptUnprotectData(data, nullptr, entropy, nullptr, nullptr, flags, out);
    };
    std::function<void(BYTE* block)> free = [](BYTE* block) { ::LocalFree(block); };
};

/// The proxy keeps the locator's tracer and allocator, but not the locator, which may therefore keep the proxy.
ozra::intrusive_ptr<ISafeCryptoAPI> CreateSafeCryptoAPIProxy(ozra::IServiceLocator* locator, DpapiCalls dpapi = {});

}  // namespace brivan_common::crypto_provider
