#pragma once

// What the two readers of the structure table share. No length in the data is trusted beyond the bytes held.

#include <optional>

#include "services/identity/smbios_api.h"

namespace smbios {

inline constexpr size_t kManufacturerOffset = 4;
inline constexpr size_t kUuidOffset = 8;
inline constexpr size_t kUuidSize = 16;

/// Nothing when the data is too short for it.
std::optional<RawHeader> ReadHeader(std::span<const uint8_t> raw) noexcept;

/// The structure table; empty when there is none.
std::span<const uint8_t> StructureTable(std::span<const uint8_t> raw) noexcept;

/// The table from its System Information structure on, of which at least the type and length bytes are there.
/// Empty when the table ends or breaks off first.
std::span<const uint8_t> SkipToSystemInformation(std::span<const uint8_t> table) noexcept;

}  // namespace smbios
