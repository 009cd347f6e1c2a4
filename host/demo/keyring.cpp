#include "host/crypto/keyring.h"
#include "crypto/keyring/product_cryptoutils.h"
#include "crypto/keyring/sensitive_data_service_locator.h"
#include "host/demo/steps.h"

namespace demo {

// The module only ever decrypts, which the watchdog's step shows. This is the other half, done by the host.
void ShowKeyring(host::ReferenceHost& host) {
    using namespace product::cryptoutils;
    constexpr std::u16string_view kPassword = u"correct horse";

    const auto keyring = CreateSensitiveDataServiceLocator(&host.locator());
    host::EnsureKeyPair(&host.locator());
    ozra::bytes_t publicKey;
    OZRA_CHECK_RESULT(ozra::GetInterface<ISensitiveKeyPairGetter>(keyring.get())->GetPublicKey(&publicKey));
    Say() << "Gave this computer a key pair; its public key takes " << publicKey.size() << " bytes.\n";

    ozra::wstring_t text = host::ToStoredCredential(&host.locator(), kPassword);
    Say() << "Encrypted a password into " << text.size() << " characters.\n";

    const auto encryptor = ozra::GetInterface<IEncryptor>(keyring.get());
    ozra::wstring_t altered = text;
    altered[0] = altered[0] == u'A' ? u'B' : u'A';
    OZRA_CHECK(DecryptStringInPlace(altered, encryptor.get()) == ozra::eInvalidArgument);
    OZRA_CHECK_RESULT(DecryptStringInPlace(text, encryptor.get()));
    OZRA_CHECK(text == kPassword);
    Say() << "It decrypts to the same password, and a copy with one character changed is refused.\n";
}

}  // namespace demo
