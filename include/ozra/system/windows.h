#pragma once

// Include this in place of <windows.h>: it takes back the macros that would rename our own operations.
#include <windows.h>

#undef GetMessage
#undef GetObject
#undef ReportEvent
#undef SendMessage

namespace ozra {

/// UTF-16 text is `char16_t` in the module and `wchar_t` for Windows.
inline const wchar_t* AsWide(const char16_t* text) noexcept {
    return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* AsWide(char16_t* text) noexcept {
    return reinterpret_cast<wchar_t*>(text);
}
inline const char16_t* AsUtf16(const wchar_t* text) noexcept {
    return reinterpret_cast<const char16_t*>(text);
}

/// The export `name` of `module` as a pointer of type `Function`; null when either is missing.
template <class Function>
Function FindExport(HMODULE module, const char* name) noexcept {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

}  // namespace ozra
