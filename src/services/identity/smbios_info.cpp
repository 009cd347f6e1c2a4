#include "services/identity/smbios_info.h"

#include "ozra/text/string_ops.h"
#include "platform/checks.h"
#include "services/identity/smbios_table.h"

namespace vestra::virtual_machine {

using namespace ozra;

bytes_t GetSmbiosInfo(const smbios::RawDataSource& source) {
    constexpr size_t kLeastSize = 12;
    bytes_t raw;
    OZRA_CHECK_RESULT_MSG(source(raw), "Error getting SMBIOS data");
    OZRA_CHECK_RESULT_MSG(raw.empty() ? eNotFound : sOk, "SMBIOS data not found");
    OZRA_CHECK_RESULT_MSG(raw.size() < kLeastSize ? eBufferTooSmall : sOk, "Wrong size of SMBIOS data buffer");

    const smbios::RawHeader header = smbios::ReadHeader(raw).value();
    const bool hasUuid = header.majorVersion > 2 || (header.majorVersion == 2 && header.minorVersion > 0);
    OZRA_CHECK_RESULT_MSG(header.tableLength == 0 ? eInvalidSize : sOk, "Wrong size of raw SMBIOS data");
    OZRA_CHECK_RESULT_MSG(hasUuid ? sOk : eInvalidVersion, "current version of smbios doesn't support uuid field");
    return raw;
}

std::span<const uint8_t> FindSystemInformation(std::span<const uint8_t> raw) {
    constexpr size_t kLeastLength = 25;
    const std::span<const uint8_t> table = smbios::StructureTable(raw);
    OZRA_CHECK_RESULT_MSG(table.empty() ? eInvalidState : sOk, "Wrong table pointer");
    const std::span<const uint8_t> system = smbios::SkipToSystemInformation(table);
    OZRA_CHECK_RESULT_MSG(system.empty() ? eInvalidState : sOk, "invalid smbios structure");
    const size_t length = system[1];
    OZRA_CHECK_RESULT_MSG(length < kLeastLength || length > system.size() ? eInvalidSize : sOk,
                          "Wrong table type 1 size");
    return system;
}

string_t GetSystemManufacturer(const smbios::RawDataSource& source) {
    const bytes_t raw = GetSmbiosInfo(source);
    const std::span<const uint8_t> system = FindSystemInformation(raw);
    std::string_view strings = AsText(system.subspan(system[1]));
    for (int number = system[smbios::kManufacturerOffset]; number > 1; --number) {
        const size_t end = strings.find('\0');
        strings.remove_prefix(end == std::string_view::npos ? strings.size() : end + 1);
    }
    return string_t(strings.substr(0, strings.find('\0')));
}

bytes_t GetSmbiosUuid(const smbios::RawDataSource& source) {
    const bytes_t raw = GetSmbiosInfo(source);
    const auto uuid = FindSystemInformation(raw).subspan(smbios::kUuidOffset, smbios::kUuidSize);
    return {uuid.begin(), uuid.end()};
}

}  // namespace vestra::virtual_machine
