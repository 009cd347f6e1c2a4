#include "host/crypto/credential_service.h"

#include "crypto/keyring/sensitive_data_service_locator.h"
#include "crypto/provider/crypto_helpers.h"

namespace host {

namespace dpapi = brivan_common::crypto_provider::helpers;
using product::cryptoutils::CreateSensitiveDataServiceLocator;

ozra::result_t CredentialService::Encrypt(const ozra::SensitiveByteVector& credential, ozra::bytes_t* sealed) try {
    SecretBytes plain;
    ReplaceSecret(plain, credential);
    ReplaceSecret(*sealed, dpapi::ProtectData(plain, {}, CreateSensitiveDataServiceLocator(locator_).get()));
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

ozra::wstring_t CredentialService::Unseal(const ozra::bytes_t& sealed) const {
    const SecretBytes plain = dpapi::UnProtectData(sealed, {}, CreateSensitiveDataServiceLocator(locator_).get());
    const std::u16string_view text(reinterpret_cast<const char16_t*>(plain.data()), plain.size() / sizeof(char16_t));
    OZRA_CHECK(text.ends_with(u'\0'));
    return {text.data(), text.size() - 1};
}

}  // namespace host
