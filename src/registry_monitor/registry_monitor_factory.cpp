#include "registry_monitor/registry_monitor_factory.h"

#include "ozra/object/factory.h"
#include "registry_monitor/registry_monitor_impl.h"

namespace registry_monitor {
namespace {

class RegistryMonitorFactory : public ozra::Implements<IRegistryMonitorFactory>, public ozra::LocatorBoundBase {
public:
    explicit RegistryMonitorFactory(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL CreateRegistryMonitor(IRegistryMonitor** monitor) override try {
        OZRA_CHECK(monitor);
        ozra::intrusive_ptr<WinRegistryWrapper> wrapper;
        OZRA_CHECK_RESULT(ozra::CreateObjectWithAllocator(Locator(), wrapper));
        *monitor = ozra::MakeObjectIn<RegistryMonitor>(Allocator(), Locator(), wrapper.get()).Detach();
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), "regmon\t");
    }
};

constexpr ozra::ClassEntry kClasses[] = {ozra::AllocatorClass<RegistryMonitorFactory>(kRegistryMonitorFactoryClsid)};

}  // namespace

ozra::result_t GetRegistryMonitorFactory(ozra::IServiceLocator* locator, ozra::clsid_t clsid,
                                         ozra::IObjectFactory** factory) {
    return ozra::GetObjectFactory(kClasses, locator, clsid, factory);
}

ozra::intrusive_ptr<IRegistryMonitor> CreateRegistryMonitor(ozra::IServiceLocator* locator) {
    ozra::intrusive_ptr<IRegistryMonitorFactory> factory;
    OZRA_CHECK_RESULT(
        ozra::CreateInstanceDirect(GetRegistryMonitorFactory, locator, kRegistryMonitorFactoryClsid, factory));
    ozra::intrusive_ptr<IRegistryMonitor> monitor;
    OZRA_CHECK_RESULT(factory->CreateRegistryMonitor(monitor.Ref()));
    return monitor;
}

}  // namespace registry_monitor
