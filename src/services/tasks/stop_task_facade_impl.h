#pragma once

#include "ozra/object/object.h"
#include "product/tasks/task_control.h"

struct TesselTaskManager;

namespace product {

class StopTaskFacadeImpl : public ozra::Implements<IStopTaskFacade>, public ozra::LocatorBoundBase {
public:
    explicit StopTaskFacadeImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL StopTask(void* token, const ozra::string_t& taskName) override;

private:
    ozra::result_t DisableMdr(TesselTaskManager& taskManager) const;
};

}  // namespace product
