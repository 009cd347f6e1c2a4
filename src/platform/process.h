#pragma once

#include <functional>

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"

namespace ozra {

bool FreeEnvironmentBlock(void* block) noexcept;
/// A block from `CreateEnvironmentBlock`.
using ScopedEnvironmentBlock = UniqueHandle<NullHandleTraits<void*, FreeEnvironmentBlock>>;

/// The system's start of a process as a token's user, as `CreateProcessAsUserW` answers it.
using ProcessCreation = std::function<BOOL(
    HANDLE token, const wchar_t* applicationName, wchar_t* commandLine, SECURITY_ATTRIBUTES* processAttributes,
    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
    const wchar_t* currentDirectory, STARTUPINFOW* startup, PROCESS_INFORMATION* started)>;

/// A token with which a process can be started. Returns a Win32 error.
[[nodiscard]] DWORD DuplicatePrimaryToken(HANDLE userToken, ScopedHandle& primaryToken) noexcept;

/// One attempt to start a process on the interactive desktop, with a UTF-16 environment. Returns a Win32 error.
[[nodiscard]] DWORD StartInDefaultDesktop(HANDLE primaryToken, const char16_t* applicationName,
                                          std::u16string_view commandLine, void* environment, ScopedHandle& process,
                                          const ProcessCreation& create = ::CreateProcessAsUserW);

/// The path in double quotes, then a blank and the arguments if there are any.
wstring_t QuoteCommandLine(std::u16string_view path, std::u16string_view arguments);

/// Starts a process with this one's account, environment and current directory, and none of its handles.
[[nodiscard]] result_t StartProcess(const wstring_t& path, wstring_t commandLine, ScopedHandle& process);

/// Starts a process as the token's user, with that user's environment, on the interactive desktop. Returns a Win32
/// error. A session that is still coming up gets about three seconds.
[[nodiscard]] DWORD CreateProcessAsUserInDefaultDesktop(HANDLE userToken, const char16_t* applicationName,
                                                        std::u16string_view commandLine, ScopedHandle& process,
                                                        const ProcessCreation& create = ::CreateProcessAsUserW);

}  // namespace ozra
