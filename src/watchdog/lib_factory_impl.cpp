#include "watchdog/lib_factory_impl.h"

#include "watchdog/proxy/proxy_settings_provider_holder.h"

namespace watchdog::common_services {
namespace {

constexpr const char* kPrefix = "cmn_srv\t[watchdog::common_services::CommonServicesSubsystemImpl::";

class CommonServicesSubsystemImpl : public ozra::Implements<ISubsystem>, public ozra::LocatorBoundBase {
public:
    CommonServicesSubsystemImpl(ozra::IServiceLocator* locator, IProxySettingsSource* source)
        : LocatorBoundBase(locator), source_(source) {
        OZRA_CHECK(source_);
    }

    ozra::result_t OZRA_CALL Start() override try {
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << "Start] Starting subsystem ...";
        holder_ = CreateProxySettingsProviderHolder(Locator(), source_.get());
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << "Start] Subsystem started";
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), "cmn_srv\t");
    }

    ozra::result_t OZRA_CALL BeginShutdown() override {
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << "BeginShutdown] Stopping subsystem ...";
        holder_.reset();
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << "BeginShutdown] Subsystem stopped";
        return ozra::sOk;
    }

    ozra::result_t OZRA_CALL Reserved5() override { return ozra::sOk; }

private:
    const ozra::intrusive_ptr<IProxySettingsSource> source_;
    ozra::intrusive_ptr<IProxySettingsProviderHolder> holder_;
};

}  // namespace

ozra::result_t LibFactoryImpl::CreateSubsystem(IProxySettingsSource* source, ISubsystem** subsystem) try {
    OZRA_CHECK(subsystem);
    *subsystem = ozra::MakeObjectIn<CommonServicesSubsystemImpl>(Allocator(), Locator(), source).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

}  // namespace watchdog::common_services
