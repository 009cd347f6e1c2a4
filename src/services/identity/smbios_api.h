#pragma once

// The firmware's SMBIOS data, raw: an 8-byte header and the structure table.

#include <functional>
#include <span>

#include "ozra/system/windows.h"
#include "ozra/types/vector.h"

namespace smbios {

struct RawHeader {
    uint8_t callingMethod;
    uint8_t majorVersion;
    uint8_t minorVersion;
    uint8_t dmiRevision;
    uint32_t tableLength;
};
static_assert(sizeof(RawHeader) == 8);

/// The seam for the firmware; `GetRawSmbiosData` is the real one.
using RawDataSource = std::function<ozra::result_t(ozra::bytes_t& data)>;

/// From the system's firmware-table call or, on systems without it, from physical memory.
[[nodiscard]] ozra::result_t GetRawSmbiosData(ozra::bytes_t& data) noexcept;

/// The system's firmware-table call, as `GetSystemFirmwareTable` answers it.
using FirmwareTableCall = std::function<UINT(DWORD provider, DWORD table, void* buffer, DWORD size)>;

/// `eInvalidSize` for a table that outgrows its buffer five times.
[[nodiscard]] ozra::result_t ReadFirmwareTable(const FirmwareTableCall& getTable, ozra::bytes_t& data);

/// Throws when the memory cannot be mapped, which takes a privileged service.
[[nodiscard]] ozra::result_t ReadSmbiosFromPhysicalMemory(ozra::bytes_t& data);

/// Finds the entry point in an image of the first megabyte of physical memory; `eNotFound` when there is none.
[[nodiscard]] ozra::result_t ExtractSmbiosData(std::span<const uint8_t> memory, ozra::bytes_t& data);

}  // namespace smbios
