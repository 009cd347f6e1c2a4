#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"

namespace registry_monitor {

/// Every registry call of the monitor.
class WinRegistryWrapper : public ozra::Implements<ozra::IObject>, public ozra::LocatorBoundBase {
public:
    explicit WinRegistryWrapper(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    virtual ozra::result_t OZRA_CALL OpenKey(HKEY hKey, const ozra::string_t& subKey, HKEY* key);
    virtual ozra::result_t OZRA_CALL CreateKey(HKEY hKey, const ozra::string_t& subKey, HKEY* key);
    /// Has the next change, and only that one, signal `event`. Closing the key before then signals it too.
    virtual ozra::result_t OZRA_CALL NotifyChangeKeyValue(HKEY hKey, bool watchSubtree, uint32_t notifyFilter,
                                                          const ozra::sync::Event& event);
    virtual ozra::result_t OZRA_CALL CloseKey(HKEY hKey);

private:
    ozra::result_t Check(LSTATUS status, const char* expression) const noexcept;
};

}  // namespace registry_monitor
