#include "services/tasks/stop_task_facade_impl.h"

#include "common/stop_task_operation.h"
#include "platform/checks.h"
#include "services/tasks/check_permission.h"
#include "tessel/profile.h"
#include "tessel/task_manager.h"

namespace product {
namespace {

constexpr const char* kPrefix = "bl\tproduct::StopTaskFacadeImpl::StopTask ";
constexpr const char* kMdr = "MDR";

bool IsAlwaysStoppable(std::string_view name) {
    constexpr std::string_view kNames[] = {"Scan_My_Computer", "Scan_Startup", "IntegrityCheck",
                                           "Scan_Qscan",       "Rollback",     "Scan_Memory"};
    constexpr std::string_view kPrefixes[] = {"Scan_Objects", "Scan_Removable_Drive", "Updater"};
    return std::ranges::count(kNames, name) != 0 ||
           std::ranges::any_of(kPrefixes, [name](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

ozra::result_t StopTaskFacadeImpl::StopTask(void* token, const ozra::string_t& taskName) try {
    // The task manager reads a name up to its first NUL, so that is also the name to authorize.
    const char* name = taskName.c_str();

    TesselTaskManager* taskManager = nullptr;
    OZRA_CHECK_RESULT_MSG(ozra::GetInterface<ITesselObjectProvider>(Locator())->GetTesselObject(&taskManager),
                          "can't get TM");
    OZRA_CHECK(taskManager);
    TesselSerializableStrings profile;
    OZRA_CHECK_TESSEL(taskManager->GetProfileInfo(name, &profile));

    const auto authorization = ozra::GetInterface<IAuthorizationService>(Locator());
    if (CheckPermission(*authorization, token, helpers::GetStopTaskOperationId(name), kPrefix) != ozra::sOk &&
        !IsAlwaysStoppable(name)) {
        OZRA_TRACE(Tracer(), kNotice)
            << kPrefix
            << "The area code brivan_common::secure_desktop_request_reason::StopTask requires "
               "that the password protection is enabled";
        return ozra::eProhibited;
    }

    if (profile.stopMode == 0) {
        OZRA_CHECK_TESSEL(taskManager->SetProfileStateAsync(name, tessel::request::kStop));
    } else if (std::string_view(name) == kMdr) {
        return DisableMdr(*taskManager);
    } else {
        OZRA_CHECK_TESSEL(taskManager->EnableProfile(name, false, 0, nullptr));
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix);
}

ozra::result_t StopTaskFacadeImpl::DisableMdr(TesselTaskManager& taskManager) const {
    MdrTaskSettings settings;
    OZRA_CHECK_TESSEL(taskManager.GetProfileInfo(kMdr, &settings));
    settings.enabled = 0;
    const ozra::result_t result = taskManager.SetProfileInfo(kMdr, &settings, nullptr, tessel::kAllSettings);
    if (ozra::Succeeded(result)) {
        return ozra::sOk;
    }
    OZRA_TRACE(Tracer(), kError) << kPrefix << "Failed set enabled settings '" << kMdr
                                 << "', error : " << static_cast<int32_t>(result);
    return ozra::ResultFromTessel(result);
}

}  // namespace product
