#include "services/identity/smbios_facade.h"

#include "platform/checks.h"
#include "platform/guid.h"
#include "services/identity/smbios_table.h"

namespace smbios {

ozra::guid_t GetSmbiosSysId(const RawDataSource& source) {
    ozra::bytes_t raw;
    OZRA_CHECK_RESULT_MSG(source(raw), "smbios\tsmbios::GetSmbiosSysId Cannot get firmware table.");
    if (raw.empty()) {
        throw ozra::CheckFailedException(OZRA_HERE, u"smbios\tsmbios::GetSmbiosSysId Firmware table cannot be empty.");
    }
    const std::span<const uint8_t> system = SkipToSystemInformation(StructureTable(raw));
    if (system.size() < kUuidOffset + kUuidSize) {
        throw ozra::CheckFailedException(OZRA_HERE, u"FindSystemData failed.");
    }
    return ozra::GuidFromPlatform(system.subspan<kUuidOffset, kUuidSize>());
}

}  // namespace smbios
