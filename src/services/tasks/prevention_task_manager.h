#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/authorization.h"
#include "product/tasks/prevention.h"
#include "tessel/task_manager.h"

namespace product::xdr {

/// Throws `CheckFailedException` for an unknown type.
const char* GetPreventionProfileByType(PreventionType type);

/// The settings live in the task manager; nothing is cached.
class PreventionTaskManager : public ozra::Implements<IPreventionTaskManager>, public ozra::ServiceLocatorHolder {
public:
    explicit PreventionTaskManager(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL IsTaskRunning(PreventionType type) override;
    ozra::result_t OZRA_CALL StopTask(void* token, PreventionType type) override;
    ozra::result_t OZRA_CALL AddRule(const PreventionRule& rule, PreventionType type) override;
    ozra::result_t OZRA_CALL AddRules(const ozra::vector_t<PreventionRule>& rules, PreventionType type) override;
    ozra::result_t OZRA_CALL GetSettings(PreventionRuleLists* settings, PreventionType type) override;

private:
    ozra::result_t Add(const char* operation, std::span<const PreventionRule> rules, PreventionType type)
        OZRA_EXCLUDES(changeLock_);
    PreventionSettings GetTaskSettings(const char* profileName) const;
    /// Changes to the task take turns, so that no addition is lost between the read of the settings and their write.
    void SetTaskSettings(const char* profileName, PreventionSettings& settings) OZRA_REQUIRES(changeLock_);
    void PauseTask(const char* profileName) OZRA_REQUIRES(changeLock_);

    const ozra::intrusive_ptr<ITesselObjectProvider> provider_;
    const ozra::intrusive_ptr<IAuthorizationService> authorization_;
    TesselTaskManager& taskManager_;  ///< Lives as long as the provider.
    ozra::sync::CriticalSection changeLock_;
};

}  // namespace product::xdr
