#include "tests/support/imports.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "ozra/system/windows.h"

namespace test {
namespace {

void Redirect(HMODULE module, const void* system, void* watched) {
    auto* const base = reinterpret_cast<uint8_t*>(module);
    const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* const headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) {
        return;
    }
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        for (auto* entry = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk); entry->u1.Function != 0;
             ++entry) {
            if (entry->u1.Function != reinterpret_cast<uintptr_t>(system)) {
                continue;
            }
            DWORD protection = 0;
            if (!::VirtualProtect(&entry->u1.Function, sizeof(entry->u1.Function), PAGE_READWRITE, &protection)) {
                std::fputs("A test's watch could not rewrite an import table.\n", stderr);
                std::abort();
            }
            entry->u1.Function = reinterpret_cast<uintptr_t>(watched);
            ::VirtualProtect(&entry->u1.Function, sizeof(entry->u1.Function), protection, &protection);
        }
    }
}

}  // namespace

void RedirectImports(const void* system, void* watched) {
    for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L"libstdc++-6.dll", L"hx_services.dll"}) {
        if (const HMODULE module = ::GetModuleHandleW(name)) {
            Redirect(module, system, watched);
        }
    }
}

}  // namespace test
