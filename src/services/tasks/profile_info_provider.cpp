#include "services/tasks/profile_info_provider.h"

#include "product/tasks/task_manager.h"
#include "services/tasks/check_permission.h"
#include "tessel/task_manager.h"

namespace product {
namespace {

constexpr const char* kPrefix = "product::ProfileInfoProvider::GetProfileVisibilityProperty: ";
constexpr size_t kFirstBucketCount = 8;

}  // namespace

ProfileInfoProvider::ProfileInfoProvider(ozra::IServiceLocator* locator)
    : ServiceLocatorHolder(locator), cache_(kFirstBucketCount) {
    OZRA_TRACE(Tracer(), kFlow) << "product::ProfileInfoProvider::ProfileInfoProvider: ";
    OZRA_CHECK_RESULT(cacheLock_.Init());
}

ozra::result_t ProfileInfoProvider::GetProfileVisibilityProperty(const ozra::string_t& profileName, bool* visible) try {
    if (!visible) {
        return ozra::eInvalidArgument;
    }
    const std::string key(profileName.view());
    const std::optional<bool> cached = FindInCache(key);
    const bool answer = cached ? *cached : ReadProperty(profileName, "invisible") != "1";
    if (!cached) {
        const ozra::sync::Hold lock(cacheLock_);
        Remember(key, answer);
    }
    OZRA_TRACE(Tracer(), kFlow) << kPrefix << "Profile '" << profileName << "' is "
                                << (answer ? "visible" : "invisible") << " (from cache = " << (cached ? "yes" : "no")
                                << ")";
    *visible = answer;
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix);
}

std::optional<bool> ProfileInfoProvider::FindInCache(const std::string& profileName) {
    const ozra::sync::HoldShared lock(cacheLock_);
    const auto found = cache_.find(profileName);
    return found != cache_.end() ? std::optional(found->second) : std::nullopt;
}

void ProfileInfoProvider::Remember(const std::string& profileName, bool visible) {
    cache_[profileName] = visible;
}

ozra::string_t ProfileInfoProvider::ReadProperty(const ozra::string_t& profileName, const char* property) const {
    const auto provider = ozra::GetInterface<ITesselObjectProvider>(Locator());
    ozra::intrusive_ptr<ITaskManager> taskManager;
    OZRA_CHECK_RESULT_MSG(
        ozra::ResultFromTessel(SharedUtils::GetRequiredInterface(provider)->GetTaskManager(taskManager.Ref())),
        "Failed to get TM");
    ozra::intrusive_ptr<ITaskProfile> profile;
    OZRA_CHECK_RESULT_MSG(taskManager->OpenProfile(profileName, profile.Ref()), "Failed to get profile of '",
                          profileName.c_str(), "'");

    ozra::string_t value;
    const ozra::result_t result = profile->GetProperty(property, &value);
    if (result == ozra::eNotFound) {
        return {};
    }
    OZRA_CHECK_RESULT_MSG(result, "Failed to get value of '", property, "'");
    return value;
}

}  // namespace product
