#include "watchdog/lib_factory_impl.h"

#include "watchdog/common_services_subsystem_impl.h"

namespace watchdog::common_services {

ozra::result_t LibFactoryImpl::CreateSubsystem(IProxySettingsSource* source, ISubsystem** subsystem) try {
    OZRA_CHECK(subsystem);
    *subsystem = ozra::MakeObjectIn<CommonServicesSubsystemImpl>(Allocator(), Locator(), source).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

}  // namespace watchdog::common_services
