#pragma once

#include "ozra/trace/trace.h"

namespace product {

struct OsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t revision = 0;
};

/// Fails on systems before Windows 10, which do not record their version numbers there.
[[nodiscard]] ozra::result_t GetOsVersionFromRegistry(OsVersion& version);

/// The product version of ntdll.dll. Throws on failure.
OsVersion GetOsVersionFromSystemFile();

/// Up to four numbers, each pair parted by any one character. What cannot be read stays 0.
OsVersion ParseOsVersion(const ozra::wstring_t& text);

ozra::trace::TraceRecordStream& operator<<(ozra::trace::TraceRecordStream& stream, const OsVersion& version) noexcept;

}  // namespace product
