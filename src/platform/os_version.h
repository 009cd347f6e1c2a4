#pragma once

#include "ozra/result.h"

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
