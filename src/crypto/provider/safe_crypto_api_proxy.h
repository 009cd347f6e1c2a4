#pragma once

#include "ozra/object/intrusive_ptr.h"
#include "product/crypto/safe_crypto_api.h"

namespace product_platform::windows {

/// The provider's name on a system of this version (major * 256 + minor).
const wchar_t* CryptGetRsaAesProviderName(uint32_t osVersion) noexcept;
const wchar_t* CryptGetRsaAesProviderName();

}  // namespace product_platform::windows

namespace brivan_common::crypto_provider {

/// The proxy keeps the locator's tracer and allocator, but not the locator, which may therefore keep the proxy.
ozra::intrusive_ptr<ISafeCryptoAPI> CreateSafeCryptoAPIProxy(ozra::IServiceLocator* locator);

}  // namespace brivan_common::crypto_provider
