#pragma once

#include "ozra/object/object.h"
#include "product/identity/modes.h"

namespace product {

class ServiceModeProvider : public ozra::Implements<IServiceModeProvider, IServiceModeSetter>,
                            public ozra::ServiceLocatorHolder {
public:
    explicit ServiceModeProvider(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL GetMode(ServiceMode* mode) override;
    ozra::result_t OZRA_CALL SetMode(ServiceMode mode) override;

private:
    std::atomic<ServiceMode> mode_ = ServiceMode::kNormal;
};

}  // namespace product
