#include "services/identity/virtual_machine_info_provider_no_vestra.h"

#include "common/registry_paths.h"
#include "common/variant_conversions.h"
#include "platform/checks.h"
#include "platform/guid.h"
#include "registry_monitor/registry_monitor_factory.h"

#define TAG(operation) u"bl\tproduct::VirtualMachineInfoProviderNoVestra::" operation ": "

namespace product {
namespace {

using namespace ozra;

constexpr const char* kBaseMachineIdField = "BaseMachineId";
constexpr const char* kDynamicVmField = "DynamicVM";

constexpr auto kConstructor = TAG("VirtualMachineInfoProviderNoVestra");
constexpr auto kDestructor = TAG("~VirtualMachineInfoProviderNoVestra");
constexpr auto kGetVmType = TAG("GetVmType");
constexpr auto kGetVmUniqueId = TAG("GetVmUniqueId");
constexpr auto kResetId = TAG("ResetId");
constexpr auto kLoadBaseId = TAG("TryLoadBaseMachineIdFromPersistentCacheOrSaveDefult");
constexpr auto kLoadFromCache = TAG("TryLoadDynamicVmFromPersistentCache");
constexpr auto kLoadFromRegistry = TAG("TryLoadDynamicVmFromCourierRegistry");
constexpr auto kOnKeyChanged = TAG("OnRegistryDynamicVmKeyChanged");

uint8_t LowByte(const variant_t& value) {
    return static_cast<uint8_t>(VariantToUInt32(value));
}

}  // namespace

VmType VirtualMachineInfoProviderNoVestra::VmIdentity::Type() const noexcept {
    if (dynamicVm.value_or(0) == 0) {
        return VmType::kNotDynamic;
    }
    return machineId == baseMachineId ? VmType::kDynamicOriginal : VmType::kDynamicCopy;
}

VirtualMachineInfoProviderNoVestra::VirtualMachineInfoProviderNoVestra(
    IServiceLocator* locator, ITracer* tracer, intrusive_ptr<IRegistryStorageFactory> registryFactory,
    intrusive_ptr<IPersistentData> persistentData, IMachineIdProvider& machineIdProvider)
    : tracer_(tracer),
      monitor_(registry_monitor::CreateRegistryMonitor(locator)),
      registryFactory_(std::move(registryFactory)),
      persistentData_(std::move(persistentData)) {
    const TraceScope scope(tracer, kConstructor);
    guid_t machineId;
    OZRA_CHECK_RESULT_MSG(machineIdProvider.MachineId(&machineId), "Can not get current machine ID");
    OZRA_CHECK_RESULT(lock_.Init());
    identity_ = TryLoadBaseMachineIdFromPersistentCacheOrSaveDefult(machineId);
    if (TryLoadDynamicVmFromPersistentCache()) {
        return;
    }

    // The watch starts before the key is read, so that no change falls between the two.
    const registry_monitor::ObserverSettings settings = {
        registry::kCourierStatisticsKey,
        registry_monitor::ObserverHandler::Of<&VirtualMachineInfoProviderNoVestra::OnRegistryDynamicVmKeyChanged>(this),
        registry_monitor::notify_filter::kValues, registry_monitor::KeyOperationMode::kNonExistent};
    OZRA_CHECK_RESULT_MSG(monitor_->AddObserver(settings, &observerId_), "Cannot subscribe monitor observer");
    ScopeExitCall undo([this] { UnsubscribeNoThrow(kConstructor); });
    if (TryLoadDynamicVmFromCourierRegistry()) {
        Unsubscribe();
    }
    undo.Dismiss();
}

VirtualMachineInfoProviderNoVestra::~VirtualMachineInfoProviderNoVestra() {
    // Not a TraceScope, which copies its name and so could throw.
    OZRA_TRACE(tracer_, kFlow) << kDestructor << " begin";
    OZRA_TRACE(tracer_, kFlow) << kDestructor << "unsubscribe from registry monitoring";
    UnsubscribeNoThrow(kDestructor);
    OZRA_TRACE(tracer_, kFlow) << kDestructor << " end";
}

result_t VirtualMachineInfoProviderNoVestra::GetVmType(VmType* type) try {
    if (!type) {
        return eInvalidArgument;
    }
    const TraceScope scope(tracer_.get(), kGetVmType);
    const ozra::sync::HoldShared lock(lock_);
    *type = identity_.Type();
    OZRA_TRACE(tracer_, kFlow) << kGetVmType << "vm type: " << *type;
    return sOk;
} catch (const std::exception&) {
    return ManageException(tracer_.get(), kGetVmType);
}

result_t VirtualMachineInfoProviderNoVestra::GetVmUniqueId(guid_t* id) try {
    if (!id) {
        return eInvalidArgument;
    }
    const ozra::sync::HoldShared lock(lock_);
    if (identity_.Type() == VmType::kNotDynamic) {
        OZRA_TRACE(tracer_, kWarning) << kGetVmUniqueId << "Cannot get id. Vm type not initialized";
        return eUnspecified;
    }
    *id = identity_.machineId;
    OZRA_TRACE(tracer_, kFlow) << kGetVmUniqueId << "VmUniqueId: {" << text::GuidToString(*id) << "}";
    return sOk;
} catch (const std::exception&) {
    return ManageException(tracer_.get(), kGetVmUniqueId);
}

result_t VirtualMachineInfoProviderNoVestra::ResetId() try {
    const TraceScope scope(tracer_.get(), kResetId);
    const ozra::sync::Hold lock(lock_);
    SaveDefaultBaseMachineId(identity_.machineId);
    identity_.baseMachineId = identity_.machineId;
    return sOk;
} catch (const std::exception&) {
    return ManageException(tracer_.get(), kResetId);
}

bool VirtualMachineInfoProviderNoVestra::TryGetPersistentField(const char* name, variant_t& value) const {
    const result_t result = persistentData_->GetField(name, &value);
    if (IsNotFoundResult(result)) {
        return false;
    }
    OZRA_CHECK_RESULT(result);
    return !value.empty();
}

void VirtualMachineInfoProviderNoVestra::SaveDefaultBaseMachineId(const guid_t& id) const {
    OZRA_CHECK_RESULT(persistentData_->SetField(kBaseMachineIdField, text::GuidToString(id)));
}

auto VirtualMachineInfoProviderNoVestra::TryLoadBaseMachineIdFromPersistentCacheOrSaveDefult(
    const guid_t& machineId) const -> VmIdentity {
    VmIdentity identity = {machineId, machineId, std::nullopt};
    if (variant_t stored = string_t(); TryGetPersistentField(kBaseMachineIdField, stored)) {
        OZRA_TRACE(tracer_, kFlow) << kLoadBaseId << "base machine id (from persistent storage): " << stored;
        OZRA_CHECK_RESULT(TryParseGuid(stored.get<string_t>(), identity.baseMachineId));
    } else {
        SaveDefaultBaseMachineId(machineId);
    }
    return identity;
}

bool VirtualMachineInfoProviderNoVestra::TryLoadDynamicVmFromPersistentCache() {
    variant_t stored = false;
    if (!TryGetPersistentField(kDynamicVmField, stored)) {
        return false;
    }
    const uint8_t flag = LowByte(stored);
    OZRA_TRACE(tracer_, kFlow) << kLoadFromCache << "vm type (from persistent storage): " << flag;
    SetDynamicVm(flag);
    return true;
}

bool VirtualMachineInfoProviderNoVestra::TryLoadDynamicVmFromCourierRegistry() try {
    intrusive_ptr<IKeyValueStorage> statistics;
    variant_t value = false;
    OZRA_CHECK_RESULT(registryFactory_->CreateStorage3(registry::kCourierStatisticsKey, StorageAccess::kReadAgentKey,
                                                       false, statistics.Ref()));
    OZRA_CHECK_RESULT(statistics->GetValue("Protection_DynamicVM", &value, 0));
    OZRA_TRACE(tracer_, kFlow) << kLoadFromRegistry << "vm type (from registry): " << value;
    if (value.empty()) {
        return false;
    }
    const uint8_t flag = LowByte(value);
    OZRA_CHECK_RESULT(persistentData_->SetField(kDynamicVmField, flag != 0));
    SetDynamicVm(flag);
    return true;
} catch (const std::exception&) {
    OZRA_TRACE(tracer_, kWarning) << kLoadFromRegistry << "failed to load vm type (from registry)";
    if (!IsNotFoundResult(ManageException(tracer_.get(), kLoadFromRegistry))) {
        throw;
    }
    return false;
}

void VirtualMachineInfoProviderNoVestra::SetDynamicVm(uint8_t flag) {
    const ozra::sync::Hold lock(lock_);
    identity_.dynamicVm = flag;
}

void VirtualMachineInfoProviderNoVestra::OnRegistryDynamicVmKeyChanged() try {
    const TraceScope scope(tracer_.get(), kOnKeyChanged);
    if (loaded_) {
        OZRA_TRACE(tracer_, kFlow) << kOnKeyChanged << "skip";
    } else if (TryLoadDynamicVmFromPersistentCache() || TryLoadDynamicVmFromCourierRegistry()) {
        loaded_.exchange(true);
    } else {
        OZRA_TRACE(tracer_, kError) << kOnKeyChanged << "can not load vm type by registry event";
    }
} catch (const std::exception&) {
    ManageException(tracer_.get(), kOnKeyChanged);
}

void VirtualMachineInfoProviderNoVestra::Unsubscribe() {
    if (observerId_ != 0) {
        OZRA_CHECK_RESULT_MSG(monitor_->DeleteObserverAndWait(observerId_), "Cannot unsubscribe monitor observer");
        observerId_ = 0;
    }
}

void VirtualMachineInfoProviderNoVestra::UnsubscribeNoThrow(const char16_t* caller) noexcept try {
    Unsubscribe();
} catch (const std::exception&) {
    ManageException(tracer_.get(), caller);
    // The monitor is ours alone, so ending its thread is the other way to be sure that no callback is running.
    monitor_->Shutdown();
}

}  // namespace product
