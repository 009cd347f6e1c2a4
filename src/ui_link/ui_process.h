#pragma once

// What it takes to start a user-interface process again.

#include <functional>
#include <optional>

#include "ozra/system/windows.h"
#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"

namespace product {

struct SessionInfoRecord {
    uint32_t sessionId = 0;
    ozra::wstring_t path;
    ozra::wstring_t commandLine;
    /// Whether its executable lay in this module's folder when it registered.
    bool restartable = false;
};

/// Gives the path of a file as the file system resolves it (`ozra::GetFinalPath`).
using PathResolver = std::function<ozra::result_t(const char16_t* path, ozra::wstring_t& finalPath)>;

/// The command line with which the process at `path` comes back: hidden, in place of with its splash screen.
/// Throws when neither the process monitor nor the task manager knows it.
ozra::wstring_t GetClientStartInfo(ozra::IServiceLocator* locator, ozra::ITracer* tracer, uint32_t pid,
                                   std::u16string_view path);

/// The path of the executable as the file system resolves it, when that lies in this module's own folder, which only
/// administrators can change: a link or junction on the way cannot lead a start out of it. Else traces why the
/// executable is not started again, and gives nothing.
std::optional<ozra::wstring_t> FindRestartableImage(ozra::ITracer* tracer, const ozra::wstring_t& path,
                                                    const PathResolver& resolve) noexcept;

/// Whether the file is the product's user-interface executable beside this module.
bool IsUiModule(const ozra::wstring_t& path);

/// Starts the process as the user of its terminal session. Throws on failure.
void StartUiProcess(ozra::ITracer* tracer, const SessionInfoRecord& record);

}  // namespace product
