#pragma once

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"

namespace product {

struct KnownFolderApi {
    /// Empty when the folder cannot be found.
    ozra::wstring_t GetKnownFolderPath(const GUID& folderId) const;

    ozra::ScopedLibrary shell;
    /// Null on a system that only knows folders by their CSIDL.
    HRESULT(WINAPI* getKnownFolderPath)(const GUID& folderId, DWORD flags, HANDLE token, wchar_t** path) = nullptr;
};

/// Throws when the shell library cannot be loaded.
KnownFolderApi LoadKnownFolderApi();

/// Throws `CheckResultFailedException` for a folder that the launcher has no use for.
int KnownFolderIdToCsidl(const GUID& folderId);

}  // namespace product
