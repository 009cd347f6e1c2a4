#pragma once

#include <functional>

#include "ozra/system/windows.h"
#include "ozra/types/string.h"

namespace ozra {

/// Fills `buffer` of `size` characters and answers their number, or the size it needs, or 0 on failure.
using StringQuery = std::function<DWORD(DWORD size, wchar_t* buffer)>;

/// Asks at most five times, with a larger buffer each time, then gives `eBufferTooSmall`.
/// This and the two file-name functions leave `text` untouched on failure.
[[nodiscard]] result_t GetStringWithGrowingBuffer(wstring_t& text, const StringQuery& query) noexcept;

/// Returns a Win32 error. Takes no reference on the module; a null address gives a null handle.
[[nodiscard]] DWORD GetModuleHandleByAddress(const void* address, HMODULE* module) noexcept;

[[nodiscard]] result_t GetModuleFileNameWide(HMODULE module, wstring_t& text) noexcept;

/// The folder of this module, without a trailing separator unless it is a root. Throws on failure.
wstring_t GetModuleDirectory();

namespace text {

/// A null `module` gives the path of the process's executable. This reads the process's own loader data, which the
/// process can rewrite: what it answers is the process's word, not a fact.
[[nodiscard]] result_t GetModuleFileNameOfProcess(HANDLE process, HMODULE module, wstring_t& text) noexcept;

/// How the name of a process's executable is asked for, as `QueryFullProcessImageNameW` does.
using ImageNameQuery = std::function<BOOL(HANDLE process, DWORD flags, wchar_t* name, DWORD* size)>;

/// The path of the process's executable as the kernel recorded it when it mapped the image, which the process cannot
/// change: a drive path, or with `PROCESS_NAME_NATIVE` the kernel's own ("\Device\HarddiskVolume2\..."). `process`
/// needs PROCESS_QUERY_LIMITED_INFORMATION.
[[nodiscard]] result_t GetProcessImageName(HANDLE process, wstring_t& text, DWORD flags = 0,
                                           const ImageNameQuery& query = ::QueryFullProcessImageNameW) noexcept;

}  // namespace text
}  // namespace ozra
