#pragma once

#include "ozra/trace/tracer.h"
#include "ui_link/environment_block.h"
#include "ui_link/known_folders.h"

namespace product {

/// An option of the user interface's command line. The launcher passes it on like any other.
inline constexpr std::u16string_view kSafeBankingOption = u"-safebanking";

/// Starts the user interface as the token's user on the interactive desktop. Returns a Win32 error, and throws when
/// the environment cannot be built. `tracer` may be null.
[[nodiscard]] DWORD StartGuiProcessAsUser(ozra::ITracer* tracer, HANDLE userToken, const ozra::wstring_t& path,
                                          const ozra::wstring_t& commandLine, ozra::ScopedHandle& process);

/// Returns a Win32 error.
[[nodiscard]] DWORD GetSessionTokenWithCorrectedPermissions(ozra::ITracer* tracer, HANDLE userToken,
                                                            ozra::ScopedHandle& primaryToken);

/// Overrides the variables through which a user could make the process load code of their own.
/// `windowsVersion` is as `GetVersion` gives it.
void PrepareGuiEnvironment(EnvironmentTable& environment, const KnownFolderApi& folders, DWORD windowsVersion);

}  // namespace product
