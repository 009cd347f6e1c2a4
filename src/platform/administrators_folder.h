#pragma once

#include <functional>

#include "ozra/system/windows.h"
#include "ozra/types/string.h"

namespace ozra {

/// The owner and access list of an open file or folder, as `GetSecurityInfo` gives them, in a descriptor that the
/// caller frees with `LocalFree`; a Win32 error.
DWORD ReadOwnerAndDacl(HANDLE object, PSID* owner, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) noexcept;

/// Where a folder's security meets the file system: the system's own calls, unless a caller gives others for a file
/// system that keeps no security descriptors or cannot make links.
struct FolderSecurityCalls {
    /// As `CreateDirectoryW`.
    std::function<BOOL(const wchar_t* path, SECURITY_ATTRIBUTES* security)> createFolder = ::CreateDirectoryW;
    /// As `ReadOwnerAndDacl`.
    std::function<DWORD(HANDLE object, PSID* owner, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor)> readSecurity =
        ReadOwnerAndDacl;
    /// As `GetFileInformationByHandle`; its attributes tell a plain folder from a link or a file.
    std::function<BOOL(HANDLE object, BY_HANDLE_FILE_INFORMATION* information)> readInformation =
        ::GetFileInformationByHandle;
};

/// Makes sure that `path` is a folder that only the system and the administrators own and may use: creates it with
/// full control for both, passed on to what is made inside and nothing taken from its parent, when it is missing.
/// Throws `eAccessDenied` when something else is there (a folder that anyone else owns or may use, a link, a file),
/// and changes nothing; throws the system's error when the folder can be neither made nor read.
void EnsureAdministratorsOnlyFolder(const wstring_t& path, const FolderSecurityCalls& calls = {});

}  // namespace ozra
