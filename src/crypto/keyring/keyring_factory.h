#pragma once

#include "ozra/object/interfaces.h"

namespace product::cryptoutils {

inline constexpr ozra::clsid_t CLSID_Encryptor = 0x99b49fa8;
inline constexpr ozra::clsid_t CLSID_KeysGenerator = 0x4ee8312c;
inline constexpr ozra::clsid_t CLSID_SaltGenerator = 0x593474d8;
inline constexpr ozra::clsid_t CLSID_DummyProductEncryptor = 0x22eb553e;
inline constexpr ozra::clsid_t CLSID_SensitiveKeyPairCreator = 0x391fe5aa;
inline constexpr ozra::clsid_t CLSID_SensitiveKeyPairGetter = 0xd786ce73;

}  // namespace product::cryptoutils

/// The keyring's entry for `ozra::CreateInstanceDirect`, to be used with a sensitive-data locator.
/// The module's export does not serve these classes.
ozra::result_t OZRA_CALL ozraGetObjectFactory_ProductCryptoKeyRingHelper(ozra::IServiceLocator* locator,
                                                                         ozra::clsid_t clsid,
                                                                         ozra::IObjectFactory** factory);
