#include "platform/os_version.h"

#include "platform/registry.h"

namespace ozra {
namespace {

result_t GetRtlVersion(OSVERSIONINFOEXW& version) noexcept {
    const auto rtlGetVersion =
        FindExport<LONG(NTAPI*)(OSVERSIONINFOEXW*)>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    if (!rtlGetVersion) {
        return ResultFromLastError();
    }
    version.dwOSVersionInfoSize = sizeof(version);
    return rtlGetVersion(&version) == 0 ? sOk : eUnspecified;
}

struct CachedVersion {
    CachedVersion() noexcept {
        OSVERSIONINFOEXW version = {};
        result = GetRtlVersion(version);
        info = {version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber, version.wServicePackMajor, 0};
        // Older systems have no revision.
        static_cast<void>(
            RegReadLocalMachineDword(kWindowsVersionKey, kWindowsVersionAccess, u"UBR", info.updateBuildRevision));
    }

    result_t result;
    OsVersionInfo info;
};

}  // namespace

uint32_t GetOsVersionMajorMinor() noexcept {
    OsVersionInfo info;
    return Succeeded(GetOsVersionInfo(&info)) ? info.major << 8 | info.minor : 0;
}

}  // namespace ozra

ozra::result_t GetOsVersionInfo(OsVersionInfo* info) noexcept {
    static const ozra::CachedVersion kCached;
    OZRA_RETURN_IF_FAILED(kCached.result);
    *info = kCached.info;
    return ozra::sOk;
}
