#include "services/identity/virtual_machine_info_provider.h"

#include "services/identity/virtual_machine_info_provider_no_vestra.h"

namespace product {

using namespace ozra;

namespace {
constexpr const char* kClass = "bl\tproduct::VirtualMachineInfoProvider::";
}

VirtualMachineInfoProvider::VirtualMachineInfoProvider(IServiceLocator* locator) : ServiceLocatorHolder(locator) {
    OZRA_TRACE(Tracer(), kFlow) << kClass << "VirtualMachineInfoProvider: ";
    OZRA_TRACE(Tracer(), kFlow) << kClass << "VirtualMachineInfoProvider: Switching to non-Vestra impl";
}

result_t VirtualMachineInfoProvider::GetVmType(VmType* type) {
    OZRA_TRACE(Tracer(), kFlow) << kClass << "GetVmType: ";
    OZRA_RETURN_IF_FAILED(Initialize());
    return Provider().GetVmType(type);
}

result_t VirtualMachineInfoProvider::GetVmUniqueId(guid_t* id) {
    OZRA_TRACE(Tracer(), kFlow) << kClass << "GetVmUniqueId: ";
    OZRA_RETURN_IF_FAILED(Initialize());
    return Provider().GetVmUniqueId(id);
}

result_t VirtualMachineInfoProvider::ResetId() {
    OZRA_TRACE(Tracer(), kFlow) << kClass << "ResetId: ";
    OZRA_RETURN_IF_FAILED(Initialize());
    IVirtualMachineIdReset* reset = Reset();
    return reset ? reset->ResetId() : eNotImplemented;
}

result_t VirtualMachineInfoProvider::Initialize() try {
    if (initialized_) {
        return sFalse;
    }
    const ozra::sync::Hold lock(lock_);
    if (initialized_) {
        return sFalse;
    }
    const auto machineIdProvider = GetInterface<IMachineIdProvider>(Locator());
    auto persistentData = GetInterface<IPersistentData>(Locator());
    auto registryFactory = GetInterface<IRegistryStorageFactory>(Locator());
    const auto inner = MakeObject<VirtualMachineInfoProviderNoVestra>(Locator(), Tracer(), std::move(registryFactory),
                                                                      std::move(persistentData), *machineIdProvider);
    provider_ = inner;
    reset_ = inner;
    initialized_.exchange(true);
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer(), kClass, "Initialize: ");
}

}  // namespace product
