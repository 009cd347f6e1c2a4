#pragma once

// Readers that validate what they read. Each throws `CheckResultFailedException` for missing or malformed data.

#include "ozra/types/string.h"
#include "services/identity/smbios_api.h"

namespace vestra::virtual_machine {

/// The raw data, of a version that has a UUID (2.1 or later).
ozra::bytes_t GetSmbiosInfo(const smbios::RawDataSource& source);

/// The table from its System Information structure on, whose formatted area is whole.
std::span<const uint8_t> FindSystemInformation(std::span<const uint8_t> raw);

ozra::string_t GetSystemManufacturer(const smbios::RawDataSource& source);

/// The 16 bytes as they are stored.
ozra::bytes_t GetSmbiosUuid(const smbios::RawDataSource& source);

}  // namespace vestra::virtual_machine
