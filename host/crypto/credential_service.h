#pragma once

#include "ozra/object/object.h"
#include "product/crypto/credential_service.h"

namespace host {

/// Seals a credential with DPAPI.
class CredentialService : public ozra::Implements<product::ICredentialService> {
public:
    explicit CredentialService(ozra::IServiceLocator* locator) : locator_(locator) {}

    ozra::result_t OZRA_CALL Encrypt(const ozra::SensitiveByteVector& credential, ozra::bytes_t* sealed) override;

    /// The text that `Encrypt` was given. Throws when it had no terminator.
    ozra::wstring_t Unseal(const ozra::bytes_t& sealed) const;

private:
    ozra::IServiceLocator* locator_;
};

}  // namespace host
