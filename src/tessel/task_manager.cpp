#include "product/tasks/task_manager.h"

#include "tessel/task_manager.h"

ozra::result_t QueryPairOrFallback(ozra::IServiceLocator* locator,
                                   ozra::intrusive_ptr<product::ITaskManager>& taskManager) {
    if (ozra::Succeeded(ozra::QueryService(locator, taskManager, product::ITaskManager::kPid))) {
        return ozra::sOk;
    }
    ozra::intrusive_ptr<ITesselObjectProvider> provider;
    OZRA_RETURN_IF_FAILED(ozra::QueryService(locator, provider));
    TesselTaskManager* legacy = nullptr;
    OZRA_RETURN_IF_FAILED(provider->GetTesselObject(&legacy));
    return legacy ? ozra::ResultFromTessel(legacy->GetTaskManager(taskManager.Ref())) : ozra::eNotInitialized;
}
