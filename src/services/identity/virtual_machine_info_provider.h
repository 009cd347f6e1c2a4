#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/identity/virtual_machine.h"

namespace product {

/// Builds the real provider on first use, when the services it needs are registered, and forwards to it.
class VirtualMachineInfoProvider : public ozra::Implements<IVirtualMachineInfoProvider, IVirtualMachineIdReset>,
                                   public ozra::ServiceLocatorHolder {
public:
    explicit VirtualMachineInfoProvider(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL GetVmType(VmType* type) override;
    ozra::result_t OZRA_CALL GetVmUniqueId(ozra::guid_t* id) override;
    ozra::result_t OZRA_CALL ResetId() override;

private:
    /// `sFalse` when it was done before. After a failure the next call tries again.
    ozra::result_t Initialize() OZRA_EXCLUDES(lock_);
    // Both are set once, under the lock and before `initialized_` is raised, and then read without it. The analysis
    // cannot see the atomic flag publish them, so these two read them once `Initialize` has succeeded.
    IVirtualMachineInfoProvider& Provider() const noexcept OZRA_NO_THREAD_SAFETY_ANALYSIS { return *provider_; }
    IVirtualMachineIdReset* Reset() const noexcept OZRA_NO_THREAD_SAFETY_ANALYSIS { return reset_.get(); }

    std::atomic<bool> initialized_ = false;
    ozra::sync::CriticalSection lock_;
    ozra::intrusive_ptr<IVirtualMachineInfoProvider> provider_ OZRA_GUARDED_BY(lock_);
    ozra::intrusive_ptr<IVirtualMachineIdReset> reset_ OZRA_GUARDED_BY(lock_);
};

}  // namespace product
