#pragma once

#include "ozra/object/object.h"
#include "product/system/shutdown_block.h"

namespace product::system_block {

class SystemShutdownBlockFactory : public ozra::Implements<ISystemShutdownBlockFactory>,
                                   public ozra::ServiceLocatorHolder {
public:
    explicit SystemShutdownBlockFactory(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL CreateShutdownBlock(ISystemShutdownBlock** block) override;
    ozra::result_t OZRA_CALL
    GetShutdownPreventionActions(std::shared_ptr<IShutdownPreventionActions>* actions) override;
};

}  // namespace product::system_block
