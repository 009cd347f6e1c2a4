#include "services/identity/vm_id_info.h"

#include <cpuid.h>

#include <cctype>

#include "platform/checks.h"
#include "platform/guid.h"
#include "services/identity/kvp_info.h"
#include "services/identity/smbios_info.h"
#include "services/identity/smbios_table.h"

namespace vestra::virtual_machine {
namespace {

using namespace ozra;

constexpr const char16_t* kMachineId = u"vestra\tvestra::virtual_machine::CurrentDevice::MachineId: ";

constexpr uint32_t kFeaturesLeaf = 1;
constexpr uint32_t kHypervisorPresent = 0x80000000;
constexpr uint32_t kFirstHypervisorLeaf = 0x40000000;
constexpr uint32_t kEndOfHypervisorLeaves = 0x40010000;
constexpr uint32_t kHypervisorLeafStep = 0x100;

struct NamedHypervisor {
    std::string_view name;
    HypervisorType type;
};

/// In the order of asking: KVM and VMware may offer Hyper-V's interface too.
constexpr NamedHypervisor kVendors[] = {
    {"KVMKVMKVM", HypervisorType::kKvm},
    {"VMwareVMware", HypervisorType::kVMware},
    {"Microsoft Hv", HypervisorType::kHyperV},
    {"XenVMMXenVMM", HypervisorType::kXen},
};

/// Who is really behind Hyper-V's interface.
constexpr NamedHypervisor kManufacturers[] = {
    {"Microsoft Corporation", HypervisorType::kHyperV},
    {"Xen", HypervisorType::kXen},
    {"VMware, Inc.", HypervisorType::kVMware},
};

template <class Matches>
HypervisorType FirstMatch(std::span<const NamedHypervisor> table, Matches matches) {
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const NamedHypervisor& row) { return matches(row.name); });
    return found != table.end() ? found->type : HypervisorType::kOther;
}

string_t FormatUuidText(std::span<const uint8_t> uuid) {
    OZRA_CHECK_RESULT_MSG(uuid.size() == smbios::kUuidSize ? sOk : eInvalidSize, "wrong guid data");
    string_t text = text::GuidToString(GuidFromPlatform(uuid.first<smbios::kUuidSize>()));
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

CpuidRegisters Cpuid(uint32_t leaf) noexcept {
    CpuidRegisters registers;
    __cpuid_count(leaf, 0, registers.eax, registers.ebx, registers.ecx, registers.edx);
    return registers;
}

result_t CurrentDevice::MachineId(guid_t* id) try {
    if (!id) {
        return eInvalidArgument;
    }
    const TraceScope scope(Tracer(), kMachineId);
    string_t text;
    try {
        text = GetVirtualMachineIdText();
    } catch (...) {
        return ManageException(nullptr);
    }
    OZRA_TRACE(Tracer(), kFlow) << kMachineId << "Machine id: " << text;
    return TryParseGuid(text, *id);
} catch (const std::exception&) {
    return ManageException(Tracer(), kMachineId);
}

string_t CurrentDevice::GetVirtualMachineIdText() const {
    string_t text;
    if (const HypervisorType type = GetHypervisorType(); type == HypervisorType::kHyperV) {
        text = ReadKvpValue("VirtualMachineId");
    } else if (type != HypervisorType::kOther) {
        // Tables older than SMBIOS 2.6 get the same byte order, also under KVM.
        text = FormatUuidText(GetSmbiosUuid(hardware_.firmware));
    }
    OZRA_CHECK_RESULT_MSG(text.empty() ? eInvalidState : sOk, "Error getting virtual machine Id. Id is empty.");
    return text;
}

HypervisorType CurrentDevice::GetHypervisorType() const {
    if (!(hardware_.cpuid(kFeaturesLeaf).ecx & kHypervisorPresent)) {
        return HypervisorType::kNone;
    }
    const HypervisorType type =
        FirstMatch(kVendors, [this](std::string_view vendor) { return HasHypervisorVendor(vendor); });
    if (type != HypervisorType::kHyperV) {
        return type;
    }
    const string_t manufacturer = GetSystemManufacturer(hardware_.firmware);
    return FirstMatch(kManufacturers, [&](std::string_view name) { return manufacturer == name; });
}

bool CurrentDevice::HasHypervisorVendor(std::string_view vendor) const {
    for (uint32_t leaf = kFirstHypervisorLeaf; leaf < kEndOfHypervisorLeaves; leaf += kHypervisorLeafStep) {
        const CpuidRegisters registers = hardware_.cpuid(leaf);
        const uint32_t text[] = {registers.ebx, registers.ecx, registers.edx, 0};
        if (reinterpret_cast<const char*>(text) == vendor) {
            return true;
        }
    }
    return false;
}

}  // namespace vestra::virtual_machine
