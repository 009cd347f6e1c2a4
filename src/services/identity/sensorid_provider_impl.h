#pragma once

#include "ozra/object/object.h"
#include "product/identity/sensor_id.h"
#include "services/identity/smbios_api.h"

namespace product::xdr::sensor_id {

/// The provider's sources, which follow `GetSensorId` in its first table.
struct SensorIdSources : ISensorIdProvider {
    /// Nothing when the value cannot be read, for whatever reason.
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
                                  smbios::RawDataSource firmware = smbios::GetRawSmbiosData);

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
};

}  // namespace product::xdr::sensor_id
