#include "services/tasks/prevention_task_manager.h"

#include "common/stop_task_operation.h"
#include "platform/checks.h"
#include "product/tasks/task_manager.h"
#include "services/tasks/check_permission.h"
#include "services/tasks/prevention_rules.h"
#include "tessel/profile_data.h"

namespace product::xdr {
namespace {

constexpr const char* kPrefix = "bl_prev\tproduct::xdr::PreventionTaskManager::";

}  // namespace

const char* GetPreventionProfileByType(PreventionType type) {
    constexpr const char* kProfiles[] = {"PreventionTask", "TundraPreventionTask", "AnvilPreventionTask"};
    const auto index = static_cast<uint32_t>(type);
    if (index >= std::size(kProfiles)) {
        throw ozra::CheckFailedException(OZRA_HERE)
            << "product::xdr::GetPreventionProfileByType: Unexpected prevention type (" << index << ")";
    }
    return kProfiles[index];
}

PreventionTaskManager::PreventionTaskManager(ozra::IServiceLocator* locator)
    : ServiceLocatorHolder(locator),
      provider_(ozra::GetInterface<ITesselObjectProvider>(locator)),
      authorization_(ozra::GetInterface<IAuthorizationService>(locator)),
      taskManager_(*SharedUtils::GetRequiredInterface(provider_)) {}

ozra::result_t PreventionTaskManager::IsTaskRunning(PreventionType type) try {
    const char* profileName = GetPreventionProfileByType(type);
    ozra::intrusive_ptr<ITaskManager> taskManager;
    OZRA_CHECK_RESULT(QueryPairOrFallback(Locator(), taskManager));
    ozra::intrusive_ptr<ITaskProfile> profile;
    OZRA_CHECK_RESULT(taskManager->OpenProfile(profileName, profile.Ref()));
    ozra::intrusive_ptr<ITask> task;
    OZRA_CHECK_RESULT(profile->GetTask(task.Ref()));
    TaskState state;
    OZRA_CHECK_RESULT(task->GetState(&state, 0));
    return state.state == TaskState::kRunning ? ozra::sOk : ozra::sFalse;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix, "IsTaskRunning ");
}

ozra::result_t PreventionTaskManager::StopTask(void* token, PreventionType type) try {
    constexpr const char* kStopPrefix = "bl_prev\tproduct::xdr::PreventionTaskManager::StopTask ";
    if (!token) {
        throw ozra::CheckFailedException(OZRA_HERE) << "contract violation - token is null";
    }
    const char* profileName = GetPreventionProfileByType(type);
    if (CheckPermission(*authorization_, token, helpers::GetStopTaskOperationId(profileName), kStopPrefix) ==
        ozra::sFalse) {
        OZRA_TRACE(Tracer(), kNotice)
            << kStopPrefix << "The ability to stop Prevention task requires the password protection to be enabled";
        return ozra::eProhibited;
    }

    const ozra::sync::Hold lock(changeLock_);
    PauseTask(profileName);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix, "StopTask ");
}

ozra::result_t PreventionTaskManager::AddRule(const PreventionRule& rule, PreventionType type) {
    return Add("AddRule ", {&rule, 1}, type);
}

ozra::result_t PreventionTaskManager::AddRules(const ozra::vector_t<PreventionRule>& rules, PreventionType type) {
    return Add("AddRules ", rules, type);
}

ozra::result_t PreventionTaskManager::GetSettings(PreventionRuleLists* settings, PreventionType type) try {
    if (!settings) {
        return ozra::eInvalidArgument;
    }
    *settings = GetTaskSettings(GetPreventionProfileByType(type)).lists;
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix, "GetSettings ");
}

ozra::result_t PreventionTaskManager::Add(const char* operation, std::span<const PreventionRule> rules,
                                          PreventionType type) try {
    const ozra::sync::Hold lock(changeLock_);
    const char* profileName = GetPreventionProfileByType(type);
    PreventionSettings settings = GetTaskSettings(profileName);

    if (type == PreventionType::kTundra) {
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << operation << "Normalize settings";
        PreventionRuleLists added;
        added.rules.append(rules.begin(), rules.end());
        NormalizePreventionRules(added);
        settings.lists.normalizedRules.append(added.normalizedRules.begin(), added.normalizedRules.end());
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << operation << "Settings was successfully normalized";
    } else {
        settings.lists.rules.append(rules.begin(), rules.end());
    }
    SetTaskSettings(profileName, settings);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix, operation);
}

PreventionSettings PreventionTaskManager::GetTaskSettings(const char* profileName) const {
    ProfileData data(ProfileData::kTaskSettingsPart);
    OZRA_CHECK_RESULT_MSG(ozra::ResultFromTessel(taskManager_.GetProfileInfo(profileName, &data)),
                          "failed to get info for profile ", profileName);
    const auto* settings = record_cast<PreventionSettings>(data.taskSettings.get());
    OZRA_CHECK(settings);
    return *settings;
}

void PreventionTaskManager::SetTaskSettings(const char* profileName, PreventionSettings& settings) {
    OZRA_CHECK_TESSEL(taskManager_.SetProfileInfo(profileName, &settings, nullptr, tessel::kAllSettings));
}

void PreventionTaskManager::PauseTask(const char* profileName) {
    OZRA_CHECK_RESULT_MSG(
        ozra::ResultFromTessel(taskManager_.SetProfileStateAsync(profileName, tessel::request::kPause)),
        "failed to pause Prevention task");
}

}  // namespace product::xdr
