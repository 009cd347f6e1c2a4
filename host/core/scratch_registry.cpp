#include "host/core/scratch_registry.h"

#include "ozra/exception.h"

namespace host {
namespace {

/// What system libraries read through HKEY_LOCAL_MACHINE, and so need in the scratch key too.
constexpr const wchar_t* kSystemKeys[] = {
    L"Software\\Microsoft\\Cryptography\\Defaults",
    L"System\\CurrentControlSet\\Control\\ComputerName",
    L"System\\CurrentControlSet\\Control\\Session Manager\\Environment",
    L"System\\CurrentControlSet\\Services\\Tcpip\\Parameters",
};

ozra::ScopedRegKey CreateKey(HKEY parent, const wchar_t* path) {
    ozra::ScopedRegKey key;
    OZRA_CHECK_RESULT(ozra::ResultFromWin32Error(
        ::RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Ref(), nullptr)));
    return key;
}

}  // namespace

ScratchRegistry::ScratchRegistry() : path_(L"Software\\hx_host-" + std::to_wstring(::GetCurrentProcessId())) {
    // A process that crashed may have left a key under the same id.
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    key_ = CreateKey(HKEY_CURRENT_USER, path_.c_str());
    for (const wchar_t* path : kSystemKeys) {
        OZRA_CHECK_RESULT(
            ozra::ResultFromWin32Error(::RegCopyTreeW(HKEY_LOCAL_MACHINE, path, CreateKey(key_.get(), path).get())));
    }
    OZRA_CHECK_RESULT(ozra::ResultFromWin32Error(::RegOverridePredefKey(HKEY_LOCAL_MACHINE, key_.get())));
}

ScratchRegistry::~ScratchRegistry() {
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

}  // namespace host
