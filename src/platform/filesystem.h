#pragma once

#include "ozra/types/string.h"

namespace win32_utils {

// Both throw on failure.

/// Without a trailing backslash.
ozra::wstring_t GetSystemFilesDirectory();
/// With its trailing backslash.
ozra::wstring_t GetTempDirectory();

}  // namespace win32_utils
