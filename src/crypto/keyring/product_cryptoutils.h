#pragma once

#include "product/crypto/credential_service.h"
#include "product/crypto/keyring.h"

/// Logins and passwords on their way from the settings to whoever needs them. A stored credential is the base64 of
/// the encryptor's output for its UTF-8 text. `locator` is a sensitive-data locator.
namespace product::cryptoutils {

[[nodiscard]] ozra::result_t QueryStringDecryptor(ozra::IServiceLocator* locator, ozra::intrusive_ptr<IEncryptor>& out);

/// Replaces a stored credential by its plain text, which the caller has to wipe. Leaves it as it was on failure.
[[nodiscard]] ozra::result_t DecryptStringInPlace(ozra::wstring_t& text, IEncryptor* encryptor);

[[nodiscard]] ozra::result_t InvokeEncryptGuarded(const ozra::SensitiveByteVector& bytes, ICredentialService* service,
                                                  ozra::bytes_t* output) noexcept;

/// Both have the host's credential service seal a text into `output`, the second a stored one after decrypting it.
/// They throw when a service is missing.
[[nodiscard]] ozra::result_t ProcessSensitiveString(const ozra::wstring_t& text, ozra::IServiceLocator* locator,
                                                    ozra::bytes_t* output);
[[nodiscard]] ozra::result_t ProcessBase64SensitiveString(const ozra::wstring_t& text, ozra::IServiceLocator* locator,
                                                          ozra::bytes_t* output);

}  // namespace product::cryptoutils
