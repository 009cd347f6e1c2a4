#pragma once

#include "ozra/object/object.h"
#include "product/identity/product_information.h"

class CryptoModuleTypeProvider : public ozra::Implements<product::ICryptoModuleTypeProvider>,
                                 public ozra::ServiceLocatorHolder {
public:
    explicit CryptoModuleTypeProvider(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL GetCryptoModuleType(product::CryptoModuleType* type) override;
};
