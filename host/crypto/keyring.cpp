#include "host/crypto/keyring.h"

#include "crypto/keyring/keyring_factory.h"
#include "crypto/keyring/sensitive_data_service_locator.h"
#include "crypto/keyring/stored_text.h"
#include "ozra/object/service_access.h"
#include "ozra/text/convert.h"
#include "product/crypto/keyring.h"

namespace host {

using namespace product::cryptoutils;

void EnsureKeyPair(ozra::IServiceLocator* locator) {
    ozra::intrusive_ptr<ISensitiveKeyPairGetter> creator;
    OZRA_CHECK_RESULT(ozra::CreateInstanceDirect(ozraGetObjectFactory_ProductCryptoKeyRingHelper,
                                                 CreateSensitiveDataServiceLocator(locator).get(),
                                                 CLSID_SensitiveKeyPairCreator, creator));
}

ozra::wstring_t ToStoredCredential(ozra::IServiceLocator* locator, std::u16string_view password) {
    EnsureKeyPair(locator);
    // The password's copies are wiped, as the module's are, so that a test finds in freed blocks only the module's.
    ozra::string_t text = ozra::text::ToUtf8(password);
    ozra::bytes_t data(text.begin(), text.end());
    text.wipe();
    OZRA_CHECK_RESULT(
        ozra::GetInterface<IEncryptor>(CreateSensitiveDataServiceLocator(locator).get())->EncryptData(&data));
    return platform::util::Utf8ToWide(ToStoredText(data));
}

}  // namespace host
