#pragma once

#include "ozra/result.h"
#include "ozra/system/windows.h"

/// Where Windows records its version.
inline constexpr const char16_t* kWindowsVersionKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
inline constexpr REGSAM kWindowsVersionAccess = KEY_READ | KEY_WOW64_64KEY;

struct OsVersionInfo {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint16_t servicePackMajor = 0;
    uint32_t updateBuildRevision = 0;
};

/// The true version, whatever the host's manifest says. Asked once: a failure stays, too.
[[nodiscard]] ozra::result_t GetOsVersionInfo(OsVersionInfo* info) noexcept;

namespace ozra {

/// 0x0a00 for Windows 10; 0 when the version is unknown.
uint32_t GetOsVersionMajorMinor() noexcept;

}  // namespace ozra
