#pragma once

#include "ozra/object/object.h"
#include "product/identity/product_information.h"

namespace product {

class ProductInformationImpl : public ozra::Implements<IProductInformation>, public ozra::ServiceLocatorHolder {
public:
    explicit ProductInformationImpl(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL GetFirstApplicationId(uint32_t* id) override;
    ozra::result_t OZRA_CALL GetProductType(ozra::string_t* type) override;
    ozra::result_t OZRA_CALL GetPCID(ozra::guid_t* id) override;
    ozra::result_t OZRA_CALL GetVersion(ProductVersion* version) override;
    ozra::result_t OZRA_CALL GetLocalizationBase(ozra::string_t* base) override;
    ozra::result_t OZRA_CALL GetProductFolder(ozra::wstring_t* folder) override;
    ozra::result_t OZRA_CALL GetDataFolder(ozra::wstring_t* folder) override;
};

}  // namespace product
