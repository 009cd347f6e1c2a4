#pragma once

#include "crypto/provider/secret_bytes.h"
#include "product/crypto/crypto_provider.h"

/// Short ways to the locator's cryptographic services. Failures are exceptions.
namespace brivan_common::crypto_provider::helpers {

ozra::intrusive_ptr<ICryptoHashProvider> GetSha1Provider(ozra::IServiceLocator* locator);
ozra::intrusive_ptr<IAsymmetricKeysCryptoKeyProvider> GetRsaProvider(ozra::IServiceLocator* locator);

SecretBytes ComputeDigest(std::span<const uint8_t> data, ICryptoHashProvider& hashProvider);

/// Only the calling account on this computer, with the same entropy, gets the data back.
SecretBytes ProtectData(const ozra::bytes_t& plain, const ozra::bytes_t& entropy, ozra::IServiceLocator* locator);
SecretBytes UnProtectData(const ozra::bytes_t& sealed, const ozra::bytes_t& entropy, ozra::IServiceLocator* locator);

}  // namespace brivan_common::crypto_provider::helpers
