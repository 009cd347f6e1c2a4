#pragma once

#include "ozra/object/object.h"
#include "product/identity/product_information.h"

namespace product {

class ProductInfoProviderImpl : public ozra::Implements<IProductInfoProvider>, public ozra::LocatorBoundBase {
public:
    explicit ProductInfoProviderImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GetAdditionalModulesInfo(ozra::vector_t<AdditionalModuleInfo>* modules) override;
    ozra::result_t OZRA_CALL GetPatches(ozra::vector_t<ozra::guid_t>* patches) override;
    ozra::result_t OZRA_CALL GetUpdateTarget(uint32_t* target) override;
};

}  // namespace product
