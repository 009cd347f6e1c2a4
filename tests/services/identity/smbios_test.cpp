#include <cstring>

#include "services/identity/smbios_facade.h"
#include "services/identity/smbios_info.h"
#include "tests/services/identity/firmware.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace test;
using namespace vestra::virtual_machine;

TEST(Smbios, EveryTruncationGivesTheIdOrAnError) {
    const bytes_t whole = SmbiosData();
    for (size_t size = 0; size <= whole.size(); ++size) {
        // The bytes end early, first under the header's full length and then under a length that says so.
        for (const bool lengthFits : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (lengthFits ? " bytes, with their length" : " bytes"));
            bytes_t data(whole.begin(), whole.begin() + size);
            if (lengthFits && size >= 8) {
                data[4] = size - 8;
            }
            const auto firmware = Firmware(data);
            EXPECT_EQ(ThrownResult([&] { EXPECT_EQ(smbios::GetSmbiosSysId(firmware), kFirmwareId); }) == sOk,
                      size >= kSystemStructure + 24);
            EXPECT_EQ(ThrownResult([&] { EXPECT_EQ(GetSmbiosUuid(firmware)[0], 0x33); }) == sOk,
                      size >= kSystemStructure + 25);
            ThrownResult([&] { EXPECT_TRUE(std::string_view("Maker").starts_with(GetSystemManufacturer(firmware))); });
        }
    }
}

TEST(Smbios, OnlyTheValidatingReaderChecksVersionAndLength) {
    const struct {
        size_t offset;
        uint8_t value;
        result_t validated;
        bool facadeFindsIt;
    } cases[] = {
        {1, 2, eInvalidVersion, true},
        {4, 0, eInvalidSize, false},
        {7, 0xff, sOk, true},
        {9, 0xff, eInvalidState, false},
        {kSystemStructure, 2, eInvalidState, false},
        {kSystemStructure + 1, 8, eInvalidSize, true},
        {kSystemStructure + 1, 0xff, eInvalidSize, true},
    };
    for (const auto& change : cases) {
        bytes_t data = SmbiosData();
        data[change.offset] = change.value;
        EXPECT_RESULT(ThrownResult([&] { GetSmbiosUuid(Firmware(data)); }), change.validated) << change.offset;
        EXPECT_EQ(ThrownResult([&] { smbios::GetSmbiosSysId(Firmware(data)); }) == sOk, change.facadeFindsIt)
            << change.offset;
    }
}

TEST(Smbios, TheValidatingReaderTellsEachFaultByItsCode) {
    const bytes_t whole = SmbiosData();
    const auto withVersion = [&](uint8_t major, uint8_t minor) {
        bytes_t data = whole;
        data[1] = major;
        data[2] = minor;
        return data;
    };
    bytes_t twelve(whole.begin(), whole.begin() + 12);
    twelve[4] = 4;
    const std::pair<bytes_t, result_t> rows[] = {
        {{}, eNotFound},
        {bytes_t(whole.begin(), whole.begin() + 11), eBufferTooSmall},
        {twelve, eInvalidState},
        {withVersion(1, 9), eInvalidVersion},
        {withVersion(2, 0), eInvalidVersion},
        {withVersion(2, 1), sOk},
        {withVersion(3, 0), sOk},
    };
    for (const auto& [data, result] : rows) {
        EXPECT_RESULT(ThrownResult([&] { GetSmbiosUuid(Firmware(data)); }), result) << data.size();
    }
}

TEST(Smbios, TheFirmwareCallIsRepeatedWithMoreRoom) {
    bytes_t data;
    EXPECT_OK(smbios::ReadFirmwareTable([](DWORD, DWORD, void*, DWORD) -> UINT { return 20000; }, data));
    EXPECT_EQ(data.size(), 20000U);
    // The first call offers 10240 bytes, and a table that keeps growing is given up after the fifth call.
    std::vector<DWORD> offered;
    EXPECT_RESULT(smbios::ReadFirmwareTable(
                      [&](DWORD provider, DWORD, void*, DWORD size) -> UINT {
                          EXPECT_EQ(provider, 0x52534d42U);
                          offered.push_back(size);
                          return size + 1;
                      },
                      data),
                  eInvalidSize);
    EXPECT_THAT(offered, testing::ElementsAre(10240, 10241, 10242, 10243, 10244));
    offered.clear();
    EXPECT_OK(smbios::ReadFirmwareTable(
        [&](DWORD, DWORD, void*, DWORD size) -> UINT {
            offered.push_back(size);
            return offered.size() < 5 ? size + 1 : size;
        },
        data));
    EXPECT_EQ(offered.size(), 5U);
}

TEST(Smbios, EveryReaderOfThisMachinesTableFindsTheSameId) {
    const guid_t id = smbios::GetSmbiosSysId();
    const bytes_t uuid = GetSmbiosUuid(smbios::GetRawSmbiosData);
    ASSERT_EQ(uuid.size(), 16U);
    EXPECT_EQ(GuidFromPlatform(std::span<const uint8_t, 16>(uuid.data(), 16)), id);

    // A privileged service on a system without the firmware call may map physical memory; anything else is
    // refused by the system, which must come back as that exception and nothing worse.
    bytes_t fromMemory;
    try {
        ASSERT_OK(smbios::ReadSmbiosFromPhysicalMemory(fromMemory));
        EXPECT_EQ(smbios::GetSmbiosSysId(Firmware(fromMemory)), id);
    } catch (const windows_helpers::WindowsErrorException& refused) {
        EXPECT_TRUE(std::string_view(refused.what()).find("ntOpenSection") != std::string_view::npos) << refused.what();
    }
}

TEST(Smbios, TheEntryPointIsFoundInTheBiosArea) {
    const bytes_t data = SmbiosData();
    bytes_t memory(0x100000);
    std::copy(data.begin() + 8, data.end(), &memory[0xe0000]);
    const auto putEntryPoint = [&](size_t address, uint8_t length) {
        std::copy_n("_SM_", 4, &memory[address]);
        memory[address + 5] = length;
    };
    putEntryPoint(0xf0000, 0x1f);  // Its checksum is wrong.
    putEntryPoint(0xffff0, 0xff);  // It reaches past the end.
    bytes_t found;
    EXPECT_RESULT(smbios::ExtractSmbiosData(memory, found), eNotFound);

    putEntryPoint(0xf0040, 0);
    memory[0xf0040 + 0x16] = data[4];
    memory[0xf0040 + 0x1a] = 0x0e;
    memory[0xf0040 + 0x1e] = 0x30;
    ASSERT_OK(smbios::ExtractSmbiosData(memory, found));
    EXPECT_EQ(found, data);

    std::fill_n(&memory[0xf0040 + 0x18], 4, 0xff);
    EXPECT_RESULT(smbios::ExtractSmbiosData(memory, found), eNotFound);

    // A table that ends with the window is read; one that reaches a byte past it is not.
    const size_t length = data.size() - 8;
    std::copy(data.begin() + 8, data.end(), memory.end() - length);
    const struct {
        size_t start;
        result_t result;
    } placements[] = {{memory.size() - length, sOk}, {memory.size() - length + 1, eNotFound}};
    for (const auto& placement : placements) {
        const auto address = static_cast<uint32_t>(placement.start);
        std::memcpy(&memory[0xf0040 + 0x18], &address, sizeof(address));
        found.clear();
        EXPECT_RESULT(smbios::ExtractSmbiosData(memory, found), placement.result) << placement.start;
        EXPECT_EQ(found, placement.result == sOk ? data : bytes_t{}) << placement.start;
    }
}

}  // namespace
