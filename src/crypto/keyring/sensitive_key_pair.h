#pragma once

#include "crypto/provider/secret_bytes.h"
#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/crypto/keyring.h"

namespace product::cryptoutils {

/// Reads the computer's key pair from the product's protected key, as the service and not as an impersonated user.
class SensitiveKeyPairGetterBase : public ozra::Implements<ISensitiveKeyPairGetter>, public ozra::LocatorBoundBase {
public:
    explicit SensitiveKeyPairGetterBase(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GetPublicKey(ozra::bytes_t* out) override;
    ozra::result_t OZRA_CALL GetPrivateKey(ozra::bytes_t* out) override;

private:
    SecretText<char> GetSalt() const;
};

using SensitiveKeyPairGetterImpl = SensitiveKeyPairGetterBase;

/// A getter whose construction stores a new salt and key pair when one of the three values is missing.
/// Whatever was encrypted with the old pair is lost then, so a value that merely cannot be read fails instead.
class SensitiveKeyPairCreatorImpl : public SensitiveKeyPairGetterBase {
public:
    explicit SensitiveKeyPairCreatorImpl(ozra::IServiceLocator* locator);

private:
    /// Stores a new set if the set is still incomplete once it is this creator's turn.
    void CompleteKeySet() const OZRA_EXCLUDES(creation_);
    void StoreNewKeySet() const OZRA_REQUIRES(creation_);

    /// Lets the creators of this module take turns, whether or not they have the lock that processes share.
    static inline ozra::sync::CriticalSection creation_;
};

}  // namespace product::cryptoutils
