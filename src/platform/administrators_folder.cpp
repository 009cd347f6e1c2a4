#include "platform/administrators_folder.h"

#include <aclapi.h>
#include <sddl.h>

#include "ozra/system/scoped_handle.h"
#include "platform/checks.h"

namespace ozra {
namespace {

// Owned by the administrators; full control for the system and the administrators, inherited by files and folders
// inside; protected from what the parent would pass on.
constexpr wchar_t kAdministratorsOnly[] = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

bool IsSystemOrAdministrators(PSID sid) noexcept {
    return ::IsWellKnownSid(sid, WinLocalSystemSid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

/// Whether the object's owner is the system or the administrators and its protected access list grants rights to
/// nobody else.
bool IsAdministratorsOnly(HANDLE object, const FolderSecurityCalls& calls) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    ScopedLocalMemory<void> descriptor;
    OZRA_CHECK_RESULT(ResultFromWin32Error(calls.readSecurity(object, &owner, &dacl, descriptor.Ref())));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    OZRA_CHECK_WIN32(::GetSecurityDescriptorControl(descriptor.get(), &control, &revision));
    if (!owner || !IsSystemOrAdministrators(owner) || !dacl || (control & SE_DACL_PROTECTED) == 0) {
        return false;
    }
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* ace = nullptr;
        OZRA_CHECK_WIN32(::GetAce(dacl, index, &ace));
        if (static_cast<const ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE ||
            !IsSystemOrAdministrators(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DWORD ReadOwnerAndDacl(HANDLE object, PSID* owner, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) noexcept {
    return ::GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, owner,
                             nullptr, dacl, nullptr, descriptor);
}

void EnsureAdministratorsOnlyFolder(const wstring_t& path, const FolderSecurityCalls& calls) {
    ScopedLocalMemory<void> descriptor;
    OZRA_CHECK_WIN32(::ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsOnly, SDDL_REVISION_1,
                                                                            descriptor.Ref(), nullptr));
    SECURITY_ATTRIBUTES security = {sizeof(security), descriptor.get(), FALSE};
    OZRA_CHECK_WIN32(calls.createFolder(AsWide(path.c_str()), &security) || ::GetLastError() == ERROR_ALREADY_EXISTS);

    // Whatever is there now is read as itself: a link is not followed to where it leads.
    const ScopedFileHandle folder(::CreateFileW(AsWide(path.c_str()), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING,
                                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    OZRA_CHECK_WIN32(folder);
    BY_HANDLE_FILE_INFORMATION information;
    OZRA_CHECK_WIN32(calls.readInformation(folder.get(), &information));
    const bool isPlainFolder = (information.dwFileAttributes &
                                (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == FILE_ATTRIBUTE_DIRECTORY;
    OZRA_CHECK_RESULT_MSG(isPlainFolder && IsAdministratorsOnly(folder.get(), calls) ? sOk : eAccessDenied,
                          "Others may use the folder ", path);
}

}  // namespace ozra
