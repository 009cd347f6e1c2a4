#pragma once

#include <functional>

#include "ozra/object/object.h"
#include "platform/registry.h"
#include "product/identity/sensor_id.h"
#include "services/identity/smbios_api.h"

namespace product::xdr::sensor_id {

/// Where the provider reads the registry: the system's own calls, unless a caller gives others.
struct RegistryTextCalls {
    /// As `ozra::RegOpenLocalMachineKey`.
    std::function<DWORD(ozra::ScopedRegKey& key, const char16_t* subKey, REGSAM access)> open =
        [](ozra::ScopedRegKey& key, const char16_t* subKey, REGSAM access) {
            return ozra::RegOpenLocalMachineKey(key, subKey, access);
        };
    /// As `ozra::RegQueryValueHelper` for a text.
    std::function<DWORD(HKEY key, const char16_t* name, ozra::wstring_t& value)> readText =
        [](HKEY key, const char16_t* name, ozra::wstring_t& value) {
            return ozra::RegQueryValueHelper(key, name, value);
        };
};

/// The provider's sources, which follow `GetSensorId` in its first table.
struct SensorIdSources : ISensorIdProvider {
    /// Nothing when the key or the value is not there; throws when either is there but cannot be read.
    virtual std::optional<ozra::wstring_t> GetRegistryValueString(const char16_t* name, const char16_t* keyPath,
                                                                  REGSAM access) = 0;
    virtual ozra::guid_t GetBiosSysId() = 0;
    virtual ozra::guid_t GetMachineSidSensorId() = 0;
    virtual ozra::guid_t GenerateGuid() = 0;
};

class SensorIdProviderImpl : public ozra::Implements<SensorIdSources, ISensorIdProvider2>,
                             public ozra::ServiceLocatorHolder {
public:
    explicit SensorIdProviderImpl(ozra::IServiceLocator* locator,
                                  smbios::RawDataSource firmware = smbios::GetRawSmbiosData,
                                  RegistryTextCalls registry = {});

    ozra::result_t OZRA_CALL GetSensorId(ozra::guid_t* id) override;

private:
    std::optional<ozra::wstring_t> GetRegistryValueString(const char16_t* name, const char16_t* keyPath,
                                                          REGSAM access) override;
    ozra::guid_t GetBiosSysId() override;
    ozra::guid_t GetMachineSidSensorId() override;
    ozra::guid_t GenerateGuid() override;

    ozra::guid_t GenerateSensorId();
    bool IsFlagEnabled(const char16_t* name);
    /// All zeros when there is none to be had.
    ozra::guid_t GetHyperVSensorId();
    ozra::guid_t GetMachineSensorId();

    /// Nothing only for a value that is known to be absent; any other failure throws.
    std::optional<ozra::wstring_t> LoadFromStorage(const char* name);
    /// A failure is only traced.
    void SaveInStorage(const char* name, const ozra::wstring_t& text);

    const ozra::intrusive_ptr<ozra::IKeyValueStorage> storage_;
    const smbios::RawDataSource firmware_;
    const RegistryTextCalls registry_;
};

}  // namespace product::xdr::sensor_id
