#include <cstring>

#include "common/registry_paths.h"
#include "host/identity/machine_facts.h"
#include "host/storage/memory_storage.h"
#include "host/storage/registry_storage.h"
#include "services/identity/kvp_info.h"
#include "services/identity/machine_digest.h"
#include "services/identity/sensorid_provider_impl.h"
#include "services/identity/smbios_facade.h"
#include "services/identity/vm_id_info.h"
#include "tests/services/identity/firmware.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace test;
using namespace product::xdr::sensor_id;
using namespace vestra::virtual_machine;

constexpr const char* kEnvironmentKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\environment)";
constexpr const char* kGuestKey = R"(HKLM\SOFTWARE\Microsoft\Virtual Machine\Guest\Parameters)";
constexpr const char* kLast = "LastVirtualMachineIdRegValue";
constexpr const char* kActual = "ActualVirtualMachineId";
constexpr const char16_t* kA = u"AAAAAAAA-0000-0000-0000-000000000000";
constexpr const char16_t* kB = u"{BBBBBBBB-0000-0000-0000-000000000000}";
constexpr const char16_t* kC = u"CCCCCCCC-0000-0000-0000-000000000000";

class SensorId : public HostTest {
protected:
    guid_t Id(result_t expected = sOk) {
        guid_t id;
        EXPECT_RESULT(MakeObject<SensorIdProviderImpl>(&locator(), Firmware(firmware_))->GetSensorId(&id), expected);
        return id;
    }
    host::MemoryStorage& Stored() {
        intrusive_ptr<IKeyValueStorage> values;
        OZRA_CHECK_RESULT(Get<host::MemoryStorage>().CreateSubStorage("SensorIdProvider", values.Ref()));
        return static_cast<host::MemoryStorage&>(*values);
    }
    wstring_t StoredText(const char* name) {
        return Stored().Value(name).empty() ? wstring_t() : Stored().Value(name).get<wstring_t>();
    }

    bytes_t firmware_ = SmbiosData();
    host::MachineFacts& facts_ = Get<host::MachineFacts>();
};

TEST_F(SensorId, TheFlagsChooseTheSource) {
    facts_.vmType = IVirtualMachineTypeProvider::kHyperV;
    host::SetRegistryValue(kGuestKey, "VirtualMachineId", wstring_t(kA));
    host::SetRegistryValue(kEnvironmentKey, "EnableUniqueSensorId", wstring_t(u"1 "));
    EXPECT_EQ(Id(), ParseGuidText(kA));
    host::SetRegistryValue(kEnvironmentKey, "EnableAzureSupport", wstring_t(u"1"));
    EXPECT_EQ(Id(), kFirmwareId);
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "GetSensorId: sensor id = {00112233-4455-6677-8899-AABBCCDDEEFF}"));

    host::SetRegistryValue(kEnvironmentKey, "EnableUniqueSensorId", wstring_t(u"1"));
    EXPECT_TRUE(Id(eNotReady).empty());
    facts_.uniqueId = ParseGuidText(kC);
    EXPECT_EQ(Id(), facts_.uniqueId);
}

TEST_F(SensorId, OnThisMachineItIsTheFirmwaresUuidWhenItHasOne) {
    // The module behind its real firmware call, with no flag set and no hypervisor reported by the host. Some
    // machines' firmware has no usable UUID; there the id is the digest of the computer's account and name.
    const guid_t uuid = smbios::GetSmbiosSysId();
    const bool usable = !uuid.empty() && uuid != ParseGuidText("ffffffff-ffff-ffff-ffff-ffffffffffff");
    const std::array<uint8_t, 16> sid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    bytes_t record(sid.begin(), sid.begin() + 12);
    record.insert(record.begin(), 300, 0x55);
    host::SetRegistryValue(R"(HKLM\SAM\SAM\Domains\Account)", "V", record);

    guid_t id;
    EXPECT_OK(Create<ISensorIdProvider>(product::clsid::kSensorIdProvider)->GetSensorId(&id));
    EXPECT_EQ(id, usable ? uuid : DigestMachineIdentity(sid, GetComputerNameDnsFullyQualified()))
        << (usable ? "from the firmware's UUID" : "from the digest, since the firmware has no usable UUID");
}

TEST_F(SensorId, AHyperVGuestKeepsItsIdUntilAnotherIsPublished) {
    facts_.vmType = IVirtualMachineTypeProvider::kHyperV;
    const guid_t random = Id();
    EXPECT_EQ(ParseGuidText(StoredText(kActual)), random);
    EXPECT_NE(random, kFirmwareId);
    EXPECT_EQ(Id(), random);

    const struct {
        std::u16string_view last, actual, lastAfter, actualAfter;
    } cases[] = {
        {u"", u"", kA, kA}, {u"", kB, kA, kB}, {kA, kB, kA, kB}, {kA, u"", kA, u""}, {kB, kC, kA, kA},
    };
    host::SetRegistryValue(kGuestKey, "VirtualMachineId", wstring_t(kA));
    for (const auto& [last, actual, lastAfter, actualAfter] : cases) {
        Get<host::MemoryStorage>().DeleteSubStorage("SensorIdProvider");
        for (const auto& [name, text] : {std::pair{kLast, last}, {kActual, actual}}) {
            if (!text.empty()) {
                Stored().SetValue(name, wstring_t(text), 0);
            }
        }
        EXPECT_EQ(Id(), actualAfter.empty() ? kFirmwareId : ParseGuidText(actualAfter));
        EXPECT_EQ(StoredText(kLast), lastAfter);
        EXPECT_EQ(StoredText(kActual), actualAfter);
    }
}

TEST_F(SensorId, AFailedReadDoesNotOverwriteTheStoredId) {
    facts_.vmType = IVirtualMachineTypeProvider::kHyperV;
    Stored().SetValue(kActual, wstring_t(kB), 0);
    Stored().FailReads(eSharingViolation);
    EXPECT_EQ(Id(), kFirmwareId);
    Stored().FailReads(sOk);
    EXPECT_EQ(Id(), ParseGuidText(kB));
}

TEST_F(SensorId, AHyperVIdThatMayNotBeReadIsNotTakenForNone) {
    facts_.vmType = IVirtualMachineTypeProvider::kHyperV;
    host::SetRegistryValue(kGuestKey, "VirtualMachineId", wstring_t(kA));
    // The guest's key refused at its opening or at the read of its value, as the system refuses a caller.
    for (const bool atOpen : {true, false}) {
        SCOPED_TRACE(atOpen);
        RegistryTextCalls calls;
        calls.open = [atOpen, real = calls.open](ScopedRegKey& key, const char16_t* path, REGSAM access) {
            return atOpen && std::u16string_view(path) == kGuestParametersKey ? DWORD{ERROR_ACCESS_DENIED}
                                                                              : real(key, path, access);
        };
        calls.readText = [atOpen, real = calls.readText](HKEY key, const char16_t* name, wstring_t& value) {
            return !atOpen && std::u16string_view(name) == u"VirtualMachineId" ? DWORD{ERROR_ACCESS_DENIED}
                                                                               : real(key, name, value);
        };
        guid_t id;
        EXPECT_OK(MakeObject<SensorIdProviderImpl>(&locator(), Firmware(firmware_), calls)->GetSensorId(&id));
        // This time the machine's own id, and no random one kept in place of the guest's.
        EXPECT_EQ(id, kFirmwareId);
        EXPECT_TRUE(StoredText(kActual).empty());
        EXPECT_TRUE(StoredText(kLast).empty());
    }
    EXPECT_EQ(Id(), ParseGuidText(kA));
}

// A flag that cannot be read is off and a type that cannot be told is no Hyper-V; without the type's provider or the
// computer's account record there is no id.
TEST_F(SensorId, WhatCannotBeReadIsOffOrFailsTheId) {
    host::SetRegistryValue(kGuestKey, "VirtualMachineId", wstring_t(kA));
    host::SetRegistryValue(kEnvironmentKey, "EnableUniqueSensorId", wstring_t(u"1"));
    RegistryTextCalls calls;
    calls.open = [real = calls.open](ScopedRegKey& key, const char16_t* path, REGSAM access) {
        return std::u16string_view(path) == product::registry::kEnvironmentSubKey ? DWORD{ERROR_ACCESS_DENIED}
                                                                                  : real(key, path, access);
    };
    guid_t id;
    EXPECT_OK(MakeObject<SensorIdProviderImpl>(&locator(), Firmware(firmware_), calls)->GetSensorId(&id));
    EXPECT_EQ(id, kFirmwareId);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to check flag in Registry"));

    host::SetRegistryValue(kEnvironmentKey, "EnableUniqueSensorId", wstring_t(u"0"));
    facts_.vmType = IVirtualMachineTypeProvider::kHyperV;
    facts_.vmTypeResult = eNotReady;
    EXPECT_EQ(Id(), kFirmwareId);
    EXPECT_TRUE(StoredText(kActual).empty());

    locator().Withhold(IVirtualMachineTypeProvider::kIid);
    Id(eNotFound);
    locator().Restore(IVirtualMachineTypeProvider::kIid);
    std::fill_n(&firmware_[kSystemStructure + 8], 16, 0);
    Id(eFileNotFound);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to get bios sys id"));
}

// Each digest opens a verifying context that asks nothing of the user and gives it back; one that is not opened is
// not given back.
TEST_F(SensorId, ADigestGivesBackTheContextsThatItOpens) {
    std::vector<DWORD> flags;
    std::vector<HCRYPTPROV> live;
    DigestContextCalls calls;
    calls.acquire = [&, real = calls.acquire](HCRYPTPROV* provider, const wchar_t* container, const wchar_t* name,
                                              DWORD type, DWORD flagsOfCall) {
        flags.push_back(flagsOfCall);
        const BOOL acquired = real(provider, container, name, type, flagsOfCall);
        if (acquired) {
            live.push_back(*provider);
        }
        return acquired;
    };
    calls.release = [&, real = calls.release](HCRYPTPROV provider, DWORD flagsOfCall) {
        EXPECT_EQ(std::erase(live, provider), 1U);
        return real(provider, flagsOfCall);
    };
    const std::array<uint8_t, 16> sid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(DigestMachineIdentity(sid, string_t("pc.Example.x", 13), calls),
              ParseGuidText("5429d350-9c6c-530a-0cc9-d9a637d1b83b"));
    EXPECT_THAT(flags, testing::ElementsAre(CRYPT_VERIFYCONTEXT | CRYPT_SILENT, CRYPT_VERIFYCONTEXT | CRYPT_SILENT));
    EXPECT_THAT(live, testing::IsEmpty());

    calls.acquire = [](HCRYPTPROV*, const wchar_t*, const wchar_t*, DWORD, DWORD) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    EXPECT_ANY_THROW(DigestMachineIdentity(sid, string_t("pc", 3), calls));
}

TEST_F(SensorId, WithoutAUsableUuidItIsADigestOfSidAndName) {
    const std::array<uint8_t, 16> sid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // From md5sum: the sid, followed by the digest of "PC.EXAMPLE.X" and a zero byte.
    EXPECT_EQ(DigestMachineIdentity(sid, string_t("pc.Example.x", 13)),
              ParseGuidText("5429d350-9c6c-530a-0cc9-d9a637d1b83b"));
    const string_t name = GetComputerNameDnsFullyQualified();
    EXPECT_EQ(name.size(), std::strlen(name.c_str()) + 1);

    for (const uint8_t filler : {0x00, 0xff}) {
        std::fill_n(&firmware_[kSystemStructure + 8], 16, filler);
        bytes_t record(sid.begin(), sid.begin() + 12);
        host::SetRegistryValue(R"(HKLM\SAM\SAM\Domains\Account)", "V", record);
        Id(eGuidSyntaxError);
        // One byte more is enough, and a value longer than the first buffer is read whole.
        for (const size_t more : {1, 299}) {
            record.insert(record.begin(), more, 0x55);
            host::SetRegistryValue(R"(HKLM\SAM\SAM\Domains\Account)", "V", record);
            EXPECT_EQ(Id(), DigestMachineIdentity(sid, name)) << record.size();
        }
    }
}

using MachineId = HostTest;

TEST_F(MachineId, DependsOnTheHypervisor) {
    host::SetRegistryValue(kGuestKey, "VirtualMachineId", wstring_t(kB));
    const struct {
        std::vector<std::string> vendors;
        const char* manufacturer;
        guid_t id;
    } cases[] = {
        {{}, "Maker", kFirmwareId},
        {{"Microsoft Hv"}, "Microsoft Corporation", ParseGuidText(kB)},
        {{"Microsoft Hv"}, "VMware, Inc.", kFirmwareId},
        {{"Microsoft Hv"}, "Maker", {}},
        {{"Microsoft Hv", "KVMKVMKVM"}, "Microsoft Corporation", kFirmwareId},
        {{"XenVMMXenVMM"}, "Maker", kFirmwareId},
        {{"KVMKVMKVMKVM"}, "Maker", {}},
        {{"Microsoft Hv"}, "Xen", kFirmwareId},
        {{"VMwareVMware"}, "Maker", kFirmwareId},
        {{"VMwareVMwar"}, "Maker", {}},
        {{"Microsoft Hv"}, "microsoft corporation", {}},
    };
    for (const auto& machine : cases) {
        const auto cpuid = [&](uint32_t leaf) {
            uint32_t words[3] = {0, leaf == 1 && !machine.vendors.empty() ? 0x80000000 : 0, 0};
            if (const size_t index = (leaf - 0x40000000) / 0x100; index < machine.vendors.size()) {
                machine.vendors[index].copy(reinterpret_cast<char*>(words), sizeof(words));
            }
            return CpuidRegisters{0, words[0], words[1], words[2]};
        };
        guid_t id;
        const auto device =
            MakeObject<CurrentDevice>(&locator(), Hardware{cpuid, Firmware(SmbiosData(machine.manufacturer))});
        EXPECT_RESULT(device->MachineId(&id), machine.id.empty() ? eInvalidState : sOk);
        EXPECT_EQ(id, machine.id);
    }
    EXPECT_GE(Cpuid(0).eax, 1U);

    // A computer without a hypervisor is known by its firmware's UUID, whichever walker reads the real table.
    guid_t id;
    const auto bare = [](uint32_t /*leaf*/) { return CpuidRegisters{}; };
    EXPECT_OK(MakeObject<CurrentDevice>(&locator(), Hardware{.cpuid = bare})->MachineId(&id));
    EXPECT_EQ(id, smbios::GetSmbiosSysId());
}

// A Hyper-V guest that publishes no id, or text that is no id, has none; nor has a computer whose firmware cannot be
// read.
TEST_F(MachineId, FailsWithoutAnIdToRead) {
    const auto hyperV = [](uint32_t leaf) {
        uint32_t words[3] = {0, leaf == 1 ? 0x80000000 : 0, 0};
        if (leaf == 0x40000000) {
            std::string("Microsoft Hv").copy(reinterpret_cast<char*>(words), sizeof(words));
        }
        return CpuidRegisters{0, words[0], words[1], words[2]};
    };
    for (const auto& [published, expected] :
         {std::pair<const char16_t*, result_t>{nullptr, eFileNotFound}, {u"no id", eGuidSyntaxError}}) {
        if (published) {
            host::SetRegistryValue(kGuestKey, "VirtualMachineId", wstring_t(published));
        }
        guid_t id = kFirmwareId;
        const auto device =
            MakeObject<CurrentDevice>(&locator(), Hardware{hyperV, Firmware(SmbiosData("Microsoft Corporation"))});
        EXPECT_RESULT(device->MachineId(&id), expected);
        EXPECT_EQ(id, kFirmwareId);
    }
    guid_t id;
    const auto bare = [](uint32_t /*leaf*/) { return CpuidRegisters{}; };
    const smbios::RawDataSource unreadable = [](bytes_t& /*data*/) { return eAccessDenied; };
    EXPECT_RESULT(MakeObject<CurrentDevice>(&locator(), Hardware{bare, unreadable})->MachineId(&id), eAccessDenied);
}

}  // namespace
