#pragma once

// All of these are safe to call from any thread.

#include "ozra/object/interfaces.h"
#include "ozra/types/guid.h"

namespace product {

struct IMachineIdProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x649c40e5;

    /// A Hyper-V guest's id, elsewhere the firmware's UUID. `eInvalidState` under an unknown hypervisor.
    virtual ozra::result_t OZRA_CALL MachineId(ozra::guid_t* id) = 0;
};

enum class VmType : uint32_t {
    kNotDynamic,
    kDynamicOriginal,  ///< Still the machine on which the product first ran.
    kDynamicCopy,
};

/// Whether the administration agent has marked this computer as a dynamic (non-persistent) virtual machine.
struct IVirtualMachineInfoProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xcdf27f0d;

    virtual ozra::result_t OZRA_CALL GetVmType(VmType* type) = 0;
    /// `eUnspecified` for a machine that is not dynamic.
    virtual ozra::result_t OZRA_CALL GetVmUniqueId(ozra::guid_t* id) = 0;
};

struct IVirtualMachineIdReset : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x7e714b6e;

    /// Makes this machine the original.
    virtual ozra::result_t OZRA_CALL ResetId() = 0;
};

}  // namespace product
