#pragma once

// Direct registry reads. Each returns a Win32 error and leaves its result untouched on failure.

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace ozra {

[[nodiscard]] DWORD RegOpenLocalMachineKey(ScopedRegKey& key, const char16_t* subKey, REGSAM access) noexcept;

/// A value that is not REG_SZ, or REG_BINARY, gives ERROR_DATATYPE_MISMATCH.
[[nodiscard]] DWORD RegQueryValueHelper(HKEY key, const char16_t* name, bytes_t& value) noexcept;
[[nodiscard]] DWORD RegQueryValueHelper(HKEY key, const char16_t* name, wstring_t& value) noexcept;

/// A REG_DWORD of another size than four bytes gives ERROR_INVALID_DATA.
[[nodiscard]] DWORD RegQueryValueHelper(HKEY key, const char16_t* name, uint32_t& value) noexcept;

/// Opens the key and reads a REG_SZ value.
[[nodiscard]] DWORD RegReadLocalMachineString(const char16_t* subKey, REGSAM access, const char16_t* name,
                                              wstring_t& value) noexcept;

/// Opens the key and reads a value of up to four bytes, whatever its type.
[[nodiscard]] DWORD RegReadLocalMachineDword(const char16_t* subKey, REGSAM access, const char16_t* name,
                                             uint32_t& value) noexcept;

}  // namespace ozra
