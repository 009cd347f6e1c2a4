#include "ui_link/gui_launcher.h"

#include <knownfolders.h>

#include "ozra/trace/trace.h"

namespace product {

DWORD StartGuiProcessAsUser(ozra::ITracer* tracer, HANDLE userToken, const ozra::wstring_t& path,
                            const ozra::wstring_t& commandLine, ozra::ScopedHandle& process) {
    const KnownFolderApi folders = LoadKnownFolderApi();
    EnvironmentTable environment = EnvironmentTable::Parse(EnvironmentBlock(userToken).get());
    PrepareGuiEnvironment(environment, folders, ::GetVersion());

    // With a null token the process could start as the service.
    ozra::ScopedHandle primaryToken;
    if (const DWORD error = GetSessionTokenWithCorrectedPermissions(tracer, userToken, primaryToken)) {
        return error;
    }
    ozra::bytes_t block = environment.ToBlock();
    return ozra::StartInDefaultDesktop(primaryToken.get(), path.c_str(), commandLine, block.data(), process);
}

DWORD GetSessionTokenWithCorrectedPermissions(ozra::ITracer* tracer, HANDLE userToken,
                                              ozra::ScopedHandle& primaryToken) {
    OZRA_TRACE(tracer, kFlow) << "GetSessionTokenWithCorrectedPermissions started";
    return ozra::DuplicatePrimaryToken(userToken, primaryToken);
}

void PrepareGuiEnvironment(EnvironmentTable& environment, const KnownFolderApi& folders, DWORD windowsVersion) {
    constexpr WORD kWindowsXp = 0x0105;
    const bool isXp = LOWORD(windowsVersion) == kWindowsXp;
    const GUID* programFilesX86 = isXp ? &FOLDERID_ProgramFiles : &FOLDERID_ProgramFilesX86;
    const GUID* systemX86 = isXp ? &FOLDERID_System : &FOLDERID_SystemX86;

    const std::pair<const char16_t*, const GUID*> variables[] = {
        {u"programfiles", &FOLDERID_ProgramFiles},
        {u"programfiles(x86)", programFilesX86},
        {u"programdata", &FOLDERID_ProgramData},
        {u"allusersprofile", &FOLDERID_ProgramData},
        {u"systemroot", &FOLDERID_Windows},
        {u"sysroot", &FOLDERID_Windows},
        {u"windir", &FOLDERID_Windows},
        {u"systemdir", &FOLDERID_System},
        {u"sysdir", &FOLDERID_System},
        {u"systemdirx86", systemX86},
        {u"sysdirx86", systemX86},
        {u"COMPlus_GCName", nullptr},
        {u"DOTNET_GCName", nullptr},
        {u"DOTNET_STARTUP_HOOKS", nullptr},
    };
    for (const auto& [name, folder] : variables) {
        environment.Set(name, folder ? folders.GetKnownFolderPath(*folder) : ozra::wstring_t());
    }
}

}  // namespace product
