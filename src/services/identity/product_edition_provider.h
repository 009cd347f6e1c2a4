#pragma once

#include "ozra/environment.h"
#include "ozra/object/object.h"
#include "product/identity/product_information.h"

namespace product {

class ProductEditionProvider : public ozra::Implements<IProductEditionProvider>, public ozra::ServiceLocatorHolder {
public:
    explicit ProductEditionProvider(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL GetEdition(ProductEdition* edition) override;

private:
    const ozra::intrusive_ptr<ozra::IEnvironment> environment_;
    const ProductEdition edition_;
};

}  // namespace product
