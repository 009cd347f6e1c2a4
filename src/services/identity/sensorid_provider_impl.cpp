#include "services/identity/sensorid_provider_impl.h"

#include "common/registry_paths.h"
#include "platform/checks.h"
#include "platform/guid.h"
#include "platform/principalid.h"
#include "platform/registry.h"
#include "services/identity/kvp_info.h"
#include "services/identity/machine_digest.h"
#include "services/identity/smbios_facade.h"

#define TAG(operation) u"SensorId\tproduct::xdr::sensor_id::SensorIdProviderImpl::" operation ": "

namespace product::xdr::sensor_id {
namespace {

using namespace ozra;

constexpr const char* kSubStorage = "SensorIdProvider";
constexpr const char* kLastSeenValue = "LastVirtualMachineIdRegValue";
constexpr const char* kActualValue = "ActualVirtualMachineId";

}  // namespace

SensorIdProviderImpl::SensorIdProviderImpl(IServiceLocator* locator, smbios::RawDataSource firmware,
                                           RegistryTextCalls registry)
    : ServiceLocatorHolder(locator),
      storage_(GetInterface<IKeyValueStorage>(locator)),
      firmware_(std::move(firmware)),
      registry_(std::move(registry)) {}

result_t SensorIdProviderImpl::GetSensorId(guid_t* id) try {
    if (!id) {
        return eInvalidArgument;
    }
    const guid_t generated = GenerateSensorId();
    OZRA_TRACE(Tracer(), kFlow) << TAG("GetSensorId") "sensor id = {" << text::GuidToString(generated) << "}";
    *id = generated;
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer(), TAG("GetSensorId"));
}

guid_t SensorIdProviderImpl::GenerateSensorId() {
    const TraceScope scope(Tracer(), TAG("GetSensorId") "Generating sensor id");
    guid_t id;
    if (IsFlagEnabled(u"EnableUniqueSensorId")) {
        OZRA_TRACE(Tracer(), kFlow) << TAG("GetSensorId") "Unique SensorIdEnabled";
        OZRA_CHECK_RESULT(GetInterface<IUniqueIdProvider>(Locator())->GetUniqueId(&id));
        return id;
    }

    int32_t type = -1;
    GetInterface<IVirtualMachineTypeProvider>(Locator())->GetVmType(&type);
    const bool azure = IsFlagEnabled(u"EnableAzureSupport");
    OZRA_TRACE(Tracer(), kFlow) << TAG("GetSensorId") "VMType: " << type << ", azureEnabled " << azure;
    if (type == IVirtualMachineTypeProvider::kHyperV && !azure) {
        id = GetHyperVSensorId();
    }
    return id.empty() ? GetMachineSensorId() : id;
}

bool SensorIdProviderImpl::IsFlagEnabled(const char16_t* name) try {
    return GetRegistryValueString(name, registry::kEnvironmentSubKey, KEY_READ) == u"1";
} catch (const std::exception&) {
    ManageException(Tracer(), TAG("IsFlagEnabled") "Failed to check flag in Registry");
    return false;
}

std::optional<wstring_t> SensorIdProviderImpl::GetRegistryValueString(const char16_t* name, const char16_t* keyPath,
                                                                      REGSAM access) try {
    ScopedRegKey key;
    OZRA_CHECK_RESULT_MSG(ResultFromWin32Error(registry_.open(key, keyPath, access)),
                          TAG("GetRegistryValueString") "Failed to open ", keyPath);
    wstring_t value;
    const result_t result = ResultFromWin32Error(registry_.readText(key.get(), name, value));
    if (IsNotFoundResult(result)) {
        OZRA_TRACE(Tracer(), kFlow) << TAG("GetRegistryValueString") "No value " << name << " in " << keyPath;
        return std::nullopt;
    }
    OZRA_CHECK_RESULT_MSG(result, TAG("GetRegistryValueString") "Failed to read ", name, " from ", keyPath);
    return value;
} catch (const std::exception&) {
    // A key or a value that may not be read is not a missing one: a Hyper-V id taken for missing would give way to a
    // random one for good.
    if (IsNotFoundResult(
            ManageException(Tracer(), TAG("GetRegistryValueString") "Failed to check is Azure support enabled"))) {
        return std::nullopt;
    }
    throw;
}

// A machine keeps the id it first used until Hyper-V publishes another one than it was last seen to publish.
guid_t SensorIdProviderImpl::GetHyperVSensorId() try {
    using namespace vestra::virtual_machine;
    const std::optional<wstring_t> published =
        GetRegistryValueString(u"VirtualMachineId", kGuestParametersKey, kGuestParametersAccess);
    const std::optional<wstring_t> lastSeen = LoadFromStorage(kLastSeenValue);
    std::optional<wstring_t> actual = LoadFromStorage(kActualValue);

    if (!published) {
        if (!actual) {
            SaveInStorage(kActualValue, actual.emplace(text::GuidToWideString(GenerateGuid())));
        }
    } else if (!lastSeen) {
        SaveInStorage(kLastSeenValue, *published);
        if (!actual) {
            SaveInStorage(kActualValue, actual.emplace(*published));
        }
    } else if (*lastSeen != *published) {
        SaveInStorage(kActualValue, actual.emplace(*published));
        SaveInStorage(kLastSeenValue, *published);
    } else if (!actual) {
        throw ResultCodeException(OZRA_HERE, eUnexpected);
    }
    return ParseGuidText(text::ConvertUtf16ToMultibyte(*actual));
} catch (const std::exception&) {
    ManageExceptionWithLocator(Locator(), TAG("GetHyperVSensorId"));
    return {};
}

guid_t SensorIdProviderImpl::GetMachineSensorId() {
    try {
        const guid_t id = GetBiosSysId();
        if (id.empty()) {
            throw ResultCodeException(OZRA_HERE, eGuidSyntaxError);
        }
        return id;
    } catch (const std::exception&) {
        ManageException(Tracer(), TAG("GetMachineSensorId") "Failed to get bios sys id");
    }
    return GetMachineSidSensorId();
}

guid_t SensorIdProviderImpl::GetBiosSysId() {
    const guid_t id = smbios::GetSmbiosSysId(firmware_);
    if (id == ParseGuidText("ffffffff-ffff-ffff-ffff-ffffffffffff")) {
        throw ResultCodeException(OZRA_HERE, eGuidSyntaxError);
    }
    return id;
}

guid_t SensorIdProviderImpl::GetMachineSidSensorId() {
    const auto sid = GetMachineSid();
    return DigestMachineIdentity(sid, GetComputerNameDnsFullyQualified());
}

guid_t SensorIdProviderImpl::GenerateGuid() {
    return CreateUniquePrincipalId();
}

std::optional<wstring_t> SensorIdProviderImpl::LoadFromStorage(const char* name) try {
    intrusive_ptr<IKeyValueStorage> values;
    variant_t value = wstring_t();
    result_t result = storage_->OpenSubStorage(kSubStorage, values.Ref());
    if (Succeeded(result)) {
        result = values->GetValue(name, &value, 0);
    }
    if (IsNotFoundResult(result)) {
        return std::nullopt;
    }
    OZRA_CHECK_RESULT(result);
    return value.get<wstring_t>();
} catch (const std::exception&) {
    // Taking a passing error for an absent value would overwrite the stored id.
    ManageException(Tracer(), TAG("LoadFromStorage") "Failed to load value from storage");
    throw;
}

void SensorIdProviderImpl::SaveInStorage(const char* name, const wstring_t& text) try {
    intrusive_ptr<IKeyValueStorage> values;
    const result_t opened = storage_->OpenSubStorage(kSubStorage, values.Ref());
    OZRA_CHECK_RESULT(IsNotFoundResult(opened) ? storage_->CreateSubStorage(kSubStorage, values.Ref()) : opened);
    OZRA_CHECK_RESULT(values->SetValue(name, text, 0));
} catch (const std::exception&) {
    ManageException(Tracer(), TAG("SaveInStorage") "Failed to save value to storage");
}

}  // namespace product::xdr::sensor_id
