#pragma once

#include "ozra/object/object.h"
#include "product/tasks/task_control.h"

namespace product {

class ScopedTaskStopperFactoryImpl : public ozra::Implements<IScopedTaskStopperFactory>, public ozra::LocatorBoundBase {
public:
    explicit ScopedTaskStopperFactoryImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL CreateScopedTaskStopper(const ozra::wstring_t& taskName, StopMode mode,
                                                     IScopedTaskStopper** stopper) override;
};

}  // namespace product
