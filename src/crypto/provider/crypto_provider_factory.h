#pragma once

#include "ozra/object/intrusive_ptr.h"
#include "product/crypto/crypto_provider.h"

namespace brivan_common::crypto_provider {

/// Takes an `ISafeCryptoAPI` from the locator. Does not keep the locator, which may therefore keep the factory.
ozra::intrusive_ptr<ICryptoProviderFactory> CreateCryptoProviderFactory(ozra::IServiceLocator* locator);

}  // namespace brivan_common::crypto_provider
