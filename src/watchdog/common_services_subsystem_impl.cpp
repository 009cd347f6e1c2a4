#include "watchdog/common_services_subsystem_impl.h"

namespace watchdog::common_services {
namespace {

constexpr const char* kPrefix = "cmn_srv\t[watchdog::common_services::CommonServicesSubsystemImpl::";

}  // namespace

CommonServicesSubsystemImpl::CommonServicesSubsystemImpl(ozra::IServiceLocator* locator, IProxySettingsSource* source)
    : LocatorBoundBase(locator), source_(source) {
    OZRA_CHECK(source_);
}

ozra::result_t CommonServicesSubsystemImpl::Start() try {
    OZRA_TRACE(Tracer(), kFlow) << kPrefix << "Start] Starting subsystem ...";
    holder_ = CreateProxySettingsProviderHolder(Locator(), source_.get());
    OZRA_TRACE(Tracer(), kFlow) << kPrefix << "Start] Subsystem started";
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), "cmn_srv\t");
}

ozra::result_t CommonServicesSubsystemImpl::BeginShutdown() {
    OZRA_TRACE(Tracer(), kFlow) << kPrefix << "BeginShutdown] Stopping subsystem ...";
    holder_.reset();
    OZRA_TRACE(Tracer(), kFlow) << kPrefix << "BeginShutdown] Subsystem stopped";
    return ozra::sOk;
}

}  // namespace watchdog::common_services
