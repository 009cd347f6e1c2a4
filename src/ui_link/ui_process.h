#pragma once

// What it takes to start a user-interface process again.

#include <functional>
#include <optional>
#include <string>

#include "ozra/system/scoped_handle.h"
#include "ozra/system/windows.h"
#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"
#include "platform/security_context.h"

namespace product {

struct SessionInfoRecord {
    uint32_t sessionId = 0;
    ozra::wstring_t path;
    ozra::wstring_t commandLine;
    /// Why it is not started again when it ends without unregistering; empty when it is.
    std::string whyNotRestarted;
};

/// Whose token is read.
enum class TokenOf {
    kCaller,       ///< The one that the calling thread impersonates, if any: whom the host calls for.
    kClient,       ///< The client process's own.
    kSessionUser,  ///< That of the user of the client's terminal session, with which a restart starts it.
};

/// Reads the standing of a token: for `kCaller` the thread's, or gives `sFalse` when the thread impersonates no one;
/// for `kClient` the token of `process`; for `kSessionUser` that of the user of session `sessionId`.
using TokenReader = std::function<ozra::result_t(TokenOf whose, HANDLE process, uint32_t sessionId,
                                                 ozra::security::TokenStanding& standing)>;

/// Gives the path of a file as the file system resolves it (`ozra::GetFinalPath`).
using PathResolver = std::function<ozra::result_t(const char16_t* path, ozra::wstring_t& finalPath)>;

/// This module's folder as the service resolved it once, and the identity by which it is known from then on.
struct ModuleFolder {
    ozra::wstring_t path;
    BY_HANDLE_FILE_INFORMATION identity = {};
};

/// An executable of this module's folder, open without sharing write or delete access: until the handle goes, nobody
/// can change, replace, move or delete the file that was checked.
struct HeldImage {
    ozra::wstring_t path;  ///< Where the file lies, as the file system names it.
    ozra::ScopedFileHandle file;
};

/// The command line with which the process at `path` comes back: hidden, in place of with its splash screen.
/// Throws when neither the process monitor nor the task manager knows it.
ozra::wstring_t GetClientStartInfo(ozra::IServiceLocator* locator, ozra::ITracer* tracer, uint32_t pid,
                                   std::u16string_view path);

/// Resolves this module's folder as the service, whatever the calling thread impersonates: a client's own drive
/// letters could lead the path into a folder of the client's. Traces why and gives nothing when it cannot.
std::optional<ModuleFolder> ResolveModuleFolder(ozra::ITracer* tracer, const PathResolver& resolve) noexcept;

/// The executable at `path`, held open, when it lies in `folder`, which only administrators can change: the path
/// resolves, through every link and junction, to a file of that folder by name, and the file that opens lies in the
/// folder with that identity. Else traces why the executable is not started again, and gives nothing. Must run as the
/// service.
std::optional<HeldImage> OpenRestartableImage(ozra::ITracer* tracer, const ozra::wstring_t& path,
                                              const std::optional<ModuleFolder>& folder,
                                              const PathResolver& resolve) noexcept;

/// The tokens as the system gives them (`OpenThreadToken`, `OpenProcessToken`, `WTSQueryUserToken`). The caller's is
/// read while the thread impersonates, the others as the service.
[[nodiscard]] ozra::result_t ReadToken(TokenOf whose, HANDLE process, uint32_t sessionId,
                                       ozra::security::TokenStanding& standing) noexcept;

/// Whether the file is the product's user-interface executable beside this module.
bool IsUiModule(const ozra::wstring_t& path);

/// Starts the process as the user of its terminal session. Throws on failure.
void StartUiProcess(ozra::ITracer* tracer, const SessionInfoRecord& record);

}  // namespace product
