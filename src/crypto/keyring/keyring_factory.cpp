#include "crypto/keyring/keyring_factory.h"

#include "crypto/keyring/common_encryption_impl.h"
#include "crypto/keyring/generators.h"
#include "crypto/keyring/sensitive_key_pair.h"
#include "ozra/object/factory.h"

namespace {

using namespace product::cryptoutils;

template <class T>
ozra::result_t Create(const ozra::ClassEntry& /*entry*/, ozra::IServiceLocator* locator, ozra::iid_t iid,
                      void** out) try {
    return ozra::MakeObjectIn<T>(ozra::GetInterface<ozra::IAllocator>(locator).get(), locator)
        ->QueryInterface(iid, out);
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(locator, "Can't create object");
}

template <class T>
constexpr ozra::ClassEntry KeyringClass(ozra::clsid_t clsid) noexcept {
    return {clsid, ozra::CreationPath::kAllocator, Create<T>};
}

constexpr ozra::ClassEntry kClasses[] = {
    KeyringClass<CommonEncryptionImpl>(CLSID_Encryptor),
    KeyringClass<CommonKeysGeneratorImpl>(CLSID_KeysGenerator),
    KeyringClass<SensitiveKeysSaltGeneratorImpl>(CLSID_SaltGenerator),
    ozra::OperatorNewClass<DummyProductEncryptor>(CLSID_DummyProductEncryptor),
    KeyringClass<SensitiveKeyPairCreatorImpl>(CLSID_SensitiveKeyPairCreator),
    KeyringClass<SensitiveKeyPairGetterImpl>(CLSID_SensitiveKeyPairGetter),
};

}  // namespace

ozra::result_t ozraGetObjectFactory_ProductCryptoKeyRingHelper(ozra::IServiceLocator* locator, ozra::clsid_t clsid,
                                                               ozra::IObjectFactory** factory) {
    return ozra::GetObjectFactory(kClasses, locator, clsid, factory);
}
