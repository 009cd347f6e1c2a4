#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/crypto/crypto_provider.h"
#include "product/crypto/keyring.h"

namespace product::cryptoutils {

/// Follows the ciphertext, so that encrypted data can be told from other data. It is no signature.
struct EncryptedBlobTrailer {
    static constexpr std::array<char, 4> kTag = {'Z', 'O', 'T', 'Q'};

    std::array<char, 4> tag = kTag;
    std::array<uint8_t, 20> digest = {};  ///< The SHA-1 of the ciphertext.
};
static_assert(sizeof(EncryptedBlobTrailer) == 24);

/// One direction of the encryptor: public key and encryption, or private key and decryption.
class EncryptionOperation {
public:
    using KeyExportMode = brivan_common::crypto_provider::KeyExportMode;
    using Provider = brivan_common::crypto_provider::IAsymmetricKeysCryptoKeyProvider;

    /// `owner` outlives the operation.
    EncryptionOperation(const ozra::LocatorBoundBase& owner, ozra::intrusive_ptr<Provider> provider,
                        KeyExportMode mode) noexcept
        : owner_(owner), provider_(std::move(provider)), mode_(mode) {}

    /// Throws when the key cannot be had.
    ozra::result_t Apply(const ozra::bytes_t& data, ozra::bytes_t* out);

private:
    ISensitiveKeyPairGetter& KeyGetter() OZRA_EXCLUDES(mutex_);

    const ozra::LocatorBoundBase& owner_;
    const ozra::intrusive_ptr<Provider> provider_;
    const KeyExportMode mode_;
    ozra::sync::CriticalSection mutex_;
    ozra::intrusive_ptr<ISensitiveKeyPairGetter> keyGetter_ OZRA_GUARDED_BY(mutex_);
};

bool IsSafeMode() noexcept;

class CommonEncryptionImpl : public ozra::Implements<IEncryptor>, public ozra::LocatorBoundBase {
public:
    explicit CommonEncryptionImpl(ozra::IServiceLocator* locator, bool safeMode = IsSafeMode());

    ozra::result_t OZRA_CALL EncryptData(ozra::bytes_t* data) override;
    ozra::result_t OZRA_CALL DecryptData(ozra::bytes_t* data) override;
    ozra::result_t OZRA_CALL IsDataEncrypted(const ozra::bytes_t& data) override;

private:
    /// The answer for data with which there is nothing to do.
    std::optional<ozra::result_t> TrivialAnswer(const ozra::bytes_t* data) const;
    EncryptedBlobTrailer TrailerFor(std::span<const uint8_t> ciphertext) const;
    bool HasValidTrailer(std::span<const uint8_t> data) const;

    const bool safeMode_;
    const ozra::intrusive_ptr<brivan_common::crypto_provider::ICryptoHashProvider> hashProvider_;
    EncryptionOperation encryption_;
    EncryptionOperation decryption_;
};

/// Answers as the real encryptor does in safe mode.
class DummyProductEncryptor : public ozra::Implements<IEncryptor>, public ozra::ServiceLocatorHolder {
public:
    explicit DummyProductEncryptor(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL EncryptData(ozra::bytes_t* /*data*/) override { return ozra::sFalse; }
    ozra::result_t OZRA_CALL DecryptData(ozra::bytes_t* /*data*/) override { return ozra::sFalse; }
    ozra::result_t OZRA_CALL IsDataEncrypted(const ozra::bytes_t& /*data*/) override { return ozra::sFalse; }
};

}  // namespace product::cryptoutils
