#include "ui_link/known_folders.h"

#include <shlobj.h>

#include "ozra/exception.h"
#include "ozra/scope_exit.h"

namespace product {

ozra::wstring_t KnownFolderApi::GetKnownFolderPath(const GUID& folderId) const {
    if (getKnownFolderPath) {
        wchar_t* path = nullptr;
        const ozra::ScopeExitCall free([&] { ::CoTaskMemFree(path); });
        return SUCCEEDED(getKnownFolderPath(folderId, KF_FLAG_NO_ALIAS, nullptr, &path)) ? ozra::AsUtf16(path) : u"";
    }
    const auto getFolderPath = ozra::FindExport<decltype(&::SHGetFolderPathW)>(shell.get(), "SHGetFolderPathW");
    wchar_t path[MAX_PATH] = {};
    return getFolderPath &&
                   SUCCEEDED(getFolderPath(nullptr, KnownFolderIdToCsidl(folderId), nullptr, SHGFP_TYPE_CURRENT, path))
               ? ozra::AsUtf16(path)
               : u"";
}

KnownFolderApi LoadKnownFolderApi(const KnownFolderCalls& calls) {
    KnownFolderApi api;
    api.shell = calls.loadSystemLibrary(u"shell32.dll");
    // A load that fails without saying why leaves the launch to go on with every folder empty.
    OZRA_CHECK_WIN32(api.shell || ::GetLastError() == ERROR_SUCCESS);
    api.getKnownFolderPath =
        ozra::FindExport<decltype(api.getKnownFolderPath)>(api.shell.get(), "SHGetKnownFolderPath");
    return api;
}

int KnownFolderIdToCsidl(const GUID& folderId) {
    constexpr std::pair<const GUID*, int> kFolders[] = {
        {&FOLDERID_ProgramFiles, CSIDL_PROGRAM_FILES},
        {&FOLDERID_ProgramFilesX86, CSIDL_PROGRAM_FILESX86},
        {&FOLDERID_ProgramData, CSIDL_COMMON_APPDATA},
        {&FOLDERID_Windows, CSIDL_WINDOWS},
        {&FOLDERID_System, CSIDL_SYSTEM},
        {&FOLDERID_SystemX86, CSIDL_SYSTEMX86},
    };
    for (const auto& [id, csidl] : kFolders) {
        if (*id == folderId) {
            return csidl;
        }
    }
    throw ozra::CheckResultFailedException(OZRA_HERE, ozra::kExpressionFailed, ozra::eNotFound);
}

}  // namespace product
