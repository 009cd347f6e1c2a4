#pragma once

#include <functional>
#include <string_view>

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"
#include "platform/filesystem.h"

namespace product {

struct KnownFolderApi {
    /// Empty when the folder cannot be found.
    ozra::wstring_t GetKnownFolderPath(const GUID& folderId) const;

    ozra::ScopedLibrary shell;
    /// Null on a system that only knows folders by their CSIDL.
    HRESULT(WINAPI* getKnownFolderPath)(const GUID& folderId, DWORD flags, HANDLE token, wchar_t** path) = nullptr;
};

/// The seam for how the shell library is loaded; the default is the system's.
struct KnownFolderCalls {
    /// A library of the system folder, or none with the thread's last error saying why.
    std::function<ozra::ScopedLibrary(std::u16string_view name)> loadSystemLibrary = win32_utils::LoadSystemLibrary;
};

/// Throws `CheckResultFailedException` with the last error when the shell library cannot be loaded. A load that fails
/// without an error gives an interface that finds no folder, so that the launch goes on with every folder empty.
KnownFolderApi LoadKnownFolderApi(const KnownFolderCalls& calls = {});

/// Throws `CheckResultFailedException` for a folder that the launcher has no use for.
int KnownFolderIdToCsidl(const GUID& folderId);

}  // namespace product
