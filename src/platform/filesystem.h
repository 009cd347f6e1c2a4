#pragma once

#include <string_view>

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"

namespace win32_utils {

// Both throw on failure.

/// Without a trailing backslash.
ozra::wstring_t GetSystemFilesDirectory();
/// With its trailing backslash.
ozra::wstring_t GetTempDirectory();

/// Loads the library of that name from the system's own folder, never from a folder that the search order would try
/// first. Null when it cannot be loaded, with the last error set.
ozra::ScopedLibrary LoadSystemLibrary(std::u16string_view name);

}  // namespace win32_utils
