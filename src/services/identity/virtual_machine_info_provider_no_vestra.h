#pragma once

#include "ozra/object/object.h"
#include "ozra/storage.h"
#include "ozra/system/sync.h"
#include "product/identity/virtual_machine.h"
#include "product/persistent_data.h"
#include "product/registry_monitor.h"

namespace product {

/// For a computer without the virtualization guest agent. Whether the machine is dynamic comes from the
/// administration agent's key, which is watched until the flag shows up; whether it is a copy, from comparing its id
/// with the one stored at the first run.
class VirtualMachineInfoProviderNoVestra
    : public ozra::Implements<IVirtualMachineInfoProvider, IVirtualMachineIdReset> {
public:
    VirtualMachineInfoProviderNoVestra(ozra::IServiceLocator* locator, ozra::ITracer* tracer,
                                       ozra::intrusive_ptr<ozra::IRegistryStorageFactory> registryFactory,
                                       ozra::intrusive_ptr<IPersistentData> persistentData,
                                       IMachineIdProvider& machineIdProvider);
    ~VirtualMachineInfoProviderNoVestra();

    ozra::result_t OZRA_CALL GetVmType(VmType* type) override;
    ozra::result_t OZRA_CALL GetVmUniqueId(ozra::guid_t* id) override;
    ozra::result_t OZRA_CALL ResetId() override;

private:
    struct VmIdentity {
        VmType Type() const noexcept;

        ozra::guid_t baseMachineId;
        ozra::guid_t machineId;
        std::optional<uint8_t> dynamicVm;
    };

    bool TryGetPersistentField(const char* name, ozra::variant_t& value) const;
    void SaveDefaultBaseMachineId(const ozra::guid_t& id) const;
    VmIdentity TryLoadBaseMachineIdFromPersistentCacheOrSaveDefult(const ozra::guid_t& machineId) const;
    bool TryLoadDynamicVmFromPersistentCache();
    bool TryLoadDynamicVmFromCourierRegistry();
    void SetDynamicVm(uint8_t flag) OZRA_EXCLUDES(lock_);

    void OnRegistryDynamicVmKeyChanged() OZRA_EXCLUDES(lock_);
    /// Returns when no callback is running any more, so it must not hold the lock that a callback takes.
    void Unsubscribe() OZRA_EXCLUDES(lock_);
    void UnsubscribeNoThrow(const char16_t* caller) noexcept OZRA_EXCLUDES(lock_);

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    VmIdentity identity_ OZRA_GUARDED_BY(lock_);
    ozra::sync::SharedLock lock_;
    uint32_t observerId_ = 0;
    const ozra::intrusive_ptr<registry_monitor::IRegistryMonitor> monitor_;
    const ozra::intrusive_ptr<ozra::IRegistryStorageFactory> registryFactory_;
    const ozra::intrusive_ptr<IPersistentData> persistentData_;
    std::atomic<bool> loaded_ = false;
};

}  // namespace product
