#pragma once

// Which user-interface clients the service serves, keeps and starts again. Every decision is the service's, made as the
// service, whoever the calling thread acts for: a client's own drive letters or rights must not lead it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ozra/system/scoped_handle.h"
#include "ozra/system/windows.h"
#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"
#include "platform/file_io.h"
#include "platform/security_context.h"
#include "ui_link/ui_process.h"

// This needs the types of windows.h.
#include <wtsapi32.h>

namespace product {

/// The condition that the failed-check lines of the user-interface link's steps name.
inline constexpr const char* kIsOk = "((ozra::sOk) == _result)";

/// The system calls through which the gate sees processes, tokens and files; each makes the system's own call. The
/// file calls are all that is ever given a path.
struct UiClientCalls {
    std::function<BOOL(DWORD pid, DWORD* sessionId)> processSession = ::ProcessIdToSessionId;
    std::function<HANDLE(DWORD access, BOOL inherit, DWORD pid)> openProcess = ::OpenProcess;
    /// As `QueryFullProcessImageNameW`.
    std::function<BOOL(HANDLE process, DWORD flags, wchar_t* name, DWORD* size)> queryImageName =
        ::QueryFullProcessImageNameW;
    std::function<DWORD(HANDLE object, DWORD milliseconds)> wait = ::WaitForSingleObject;

    /// Every open of the calling thread's token: the caller's, and the one of each scope that acts as the service.
    ozra::security::OpenThreadTokenCall openThreadToken = ::OpenThreadToken;
    std::function<BOOL(HANDLE process, DWORD access, HANDLE* token)> openProcessToken = ::OpenProcessToken;
    std::function<BOOL(ULONG sessionId, HANDLE* token)> queryUserToken = ::WTSQueryUserToken;
    ozra::security::TokenQuery queryToken = ::GetTokenInformation;

    std::function<ozra::result_t(const char16_t* path, ozra::wstring_t& finalPath)> resolve = ozra::GetFinalPath;
    std::function<ozra::result_t(const char16_t* path, ozra::wstring_t& nativePath)> resolveNative =
        ozra::GetNativeFinalPath;
    /// Opens an executable to start it: for reading, shared for reading only.
    std::function<HANDLE(const char16_t* path)> openImage = [](const char16_t* path) {
        return ::CreateFileW(ozra::AsWide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    std::function<ozra::result_t(const char16_t* path, BY_HANDLE_FILE_INFORMATION* identity)> identify =
        ozra::GetFileIdentity;
};

/// This module's folder as the service resolved it once, and the identity by which it is known from then on.
struct ModuleFolder {
    ozra::wstring_t path;        ///< As the file system names it ("C:\...").
    ozra::wstring_t nativePath;  ///< As the kernel names it, with the volume's device ("\Device\HarddiskVolume2\...").
    BY_HANDLE_FILE_INFORMATION identity = {};
};

/// What the gate decided about a process that a caller names as its user interface.
struct Admission {
    enum class Verdict {
        kRefused,      ///< No facade: `result` says how, `reason` why.
        kServed,       ///< A facade, but no record: its token is weaker than its session user's, so it neither takes
                       ///< the session's place nor is started again.
        kKept,         ///< A record that is never started again, for the `reason` that its name or session gave.
        kRestartable,  ///< A record; its executable is checked again before a start. `reason` tells what fails now.
    };
    Verdict verdict = Verdict::kRefused;
    ozra::result_t result = ozra::sOk;
    std::string reason;
    /// The session that its pid gave, or how that look-up failed, which refuses it without a `reason`.
    uint32_t sessionId = 0;
    ozra::result_t sessionLookup = ozra::sOk;
    /// Held from the admission on.
    std::shared_ptr<const ozra::ScopedHandle> process;
    /// Its executable: in this module's folder when its name lies there, else as the kernel names it.
    ozra::wstring_t path;
    ozra::bytes_t sessionUser;  ///< The SID of the user of its session.
    bool isUiModule = false;
};

/// Decides as the service, whatever the calling thread impersonates.
class UiClientGate {
public:
    /// Resolves this module's folder and keeps it, so that no later change of drive letters moves it.
    UiClientGate(ozra::ITracer* tracer, UiClientCalls calls);

    const UiClientCalls& Calls() const noexcept { return calls_; }

    /// Looks up the session of process `pid`, which the host names for a caller, opens the process and decides whether
    /// it is served, kept and started again. Refuses with `eAccessDenied` a caller whose thread token cannot be opened
    /// other than for having none, and a process held in another session than its pid gave. Where the thread
    /// impersonates the caller, refuses so a process of another user or session, or one whose token the caller's is
    /// weaker than.
    Admission Admit(uint32_t pid);
    /// Starts the client of `record` again, which ended, when it may start now: calls `start` with its executable, held
    /// open, and with its session user's token. Gives why not, or nothing when it started; throws what `start` throws.
    using Start = std::function<void(const HeldImage& image, HANDLE token)>;
    std::string Vet(const SessionInfoRecord& record, const Start& start);

private:
    /// The file name of the executable that the kernel names `image` when it lies directly in the kept folder.
    struct Clearance;
    Clearance Clear(const SessionInfoRecord& record);
    std::optional<std::u16string_view> NameInFolder(std::u16string_view image) const noexcept;
    bool IsUiModule(const ozra::wstring_t& path) const noexcept;

    ozra::ITracer* const tracer_;
    const UiClientCalls calls_;
    const std::optional<ModuleFolder> folder_;
};

/// The executable at `path`, held open, when it lies in `folder`: the path resolves, through every link and junction,
/// to a file of that folder by name, and the file that opens lies in the folder with that identity. Else says why not
/// in `whyNot`. Must run as the service.
std::optional<HeldImage> OpenRestartableImage(const UiClientCalls& calls, const ozra::wstring_t& path,
                                              const ModuleFolder& folder, std::string& whyNot) noexcept;

}  // namespace product
