#include "watchdog/proxy/advanced_disinfection_mode_provider.h"

#include "common/registry_paths.h"
#include "platform/registry.h"

namespace watchdog::common_services {

ozra::result_t AdvancedDisinfectionModeProviderImpl::IsAdvancedDisinfectionRunning(bool* running) {
    ozra::ScopedRegKey key;
    uint32_t value = 0;
    *running = ozra::RegOpenLocalMachineKey(key, product::registry::kAdvancedDisinfectionSubKey, KEY_ALL_ACCESS) ==
                   ERROR_SUCCESS &&
               ozra::RegQueryValueHelper(key.get(), u"AdvancedDisinfectionStarted", value) == ERROR_SUCCESS &&
               value != 0;
    OZRA_TRACE(Tracer(), kFlow)
        << "cmn_srv\t[watchdog::common_services::AdvancedDisinfectionModeProviderImpl::IsAdvancedDisinfectionRunning] "
        << "Advanced disinfection is " << (*running ? "RUNNING" : "INACTIVE");
    return ozra::sOk;
}

}  // namespace watchdog::common_services
