#pragma once

#include "ozra/object/object.h"
#include "product/identity/virtual_machine.h"
#include "services/identity/smbios_api.h"

namespace vestra::virtual_machine {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

/// Runs the processor's CPUID instruction for a leaf, with sub-leaf 0.
CpuidRegisters Cpuid(uint32_t leaf) noexcept;

struct Hardware {
    std::function<CpuidRegisters(uint32_t leaf)> cpuid = Cpuid;
    smbios::RawDataSource firmware = smbios::GetRawSmbiosData;
};

enum class HypervisorType { kNone = -1, kOther, kHyperV, kXen, kVMware, kKvm };

class CurrentDevice : public ozra::Implements<product::IMachineIdProvider>, public ozra::ServiceLocatorHolder {
public:
    explicit CurrentDevice(ozra::IServiceLocator* locator, Hardware hardware = {})
        : ServiceLocatorHolder(locator), hardware_(std::move(hardware)) {}

    ozra::result_t OZRA_CALL MachineId(ozra::guid_t* id) override;

private:
    ozra::string_t GetVirtualMachineIdText() const;
    HypervisorType GetHypervisorType() const;
    bool HasHypervisorVendor(std::string_view vendor) const;

    const Hardware hardware_;
};

}  // namespace vestra::virtual_machine
