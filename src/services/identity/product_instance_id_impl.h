#pragma once

#include "ozra/object/object.h"
#include "product/identity/product_information.h"

namespace product {

class ProductInstanceIdImpl : public ozra::Implements<IProductInstanceId>, public ozra::ServiceLocatorHolder {
public:
    explicit ProductInstanceIdImpl(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL GetId(ozra::wstring_t* id) override;
};

}  // namespace product
