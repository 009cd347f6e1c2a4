#pragma once

#include <string>
#include <unordered_map>

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/tasks/task_control.h"

namespace product {

class ProfileInfoProvider : public ozra::Implements<IProfileInfoProvider>, public ozra::ServiceLocatorHolder {
public:
    explicit ProfileInfoProvider(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL GetProfileVisibilityProperty(const ozra::string_t& profileName, bool* visible) override;

private:
    std::optional<bool> FindInCache(const std::string& profileName) OZRA_EXCLUDES(cacheLock_);
    /// Needs the lock held alone: the analysis counts a call of the table's member functions as a read, and would let
    /// a store share it.
    void Remember(const std::string& profileName, bool visible) OZRA_REQUIRES(cacheLock_);
    /// Empty when the profile lacks it.
    ozra::string_t ReadProperty(const ozra::string_t& profileName, const char* property) const;

    ozra::sync::SharedLock cacheLock_;
    std::unordered_map<std::string, bool> cache_ OZRA_GUARDED_BY(cacheLock_);
};

}  // namespace product
