#pragma once

#include <functional>
#include <string_view>

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"
#include "platform/module.h"

namespace win32_utils {

/// How the two folders are asked of the system.
struct DirectoryCalls {
    /// As `GetSystemDirectoryW`: the characters written, or the size needed, or 0 with the last error set.
    std::function<UINT(wchar_t* buffer, UINT size)> getSystemDirectory = ::GetSystemDirectoryW;
    ozra::StringQuery getTempPath = ::GetTempPathW;
};

// Both throw `CheckResultFailedException` with the system's error on failure.

/// Without a trailing backslash.
ozra::wstring_t GetSystemFilesDirectory(const DirectoryCalls& calls = {});
/// With its trailing backslash.
ozra::wstring_t GetTempDirectory(const DirectoryCalls& calls = {});

/// Loads the library of that name from the system's own folder, never from a folder that the search order would try
/// first. Null when it cannot be loaded, with the last error set.
ozra::ScopedLibrary LoadSystemLibrary(std::u16string_view name);

}  // namespace win32_utils
