#pragma once

#include "ozra/object/object.h"
#include "product/crypto/keyring.h"

namespace product::cryptoutils {

class CommonKeysGeneratorImpl : public ozra::Implements<IKeysGenerator>, public ozra::LocatorBoundBase {
public:
    explicit CommonKeysGeneratorImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GenerateAsymmetricKeyPair(ozra::bytes_t* privateBlob, ozra::bytes_t* publicBlob) override;
};

class SensitiveKeysSaltGeneratorImpl : public ozra::Implements<ISaltGenerator>, public ozra::LocatorBoundBase {
public:
    explicit SensitiveKeysSaltGeneratorImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GenerateSalt(ozra::string_t* salt) override;
};

}  // namespace product::cryptoutils
