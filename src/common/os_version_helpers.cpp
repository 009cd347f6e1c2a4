#include "common/os_version_helpers.h"

#include <sstream>

#include "ozra/exception.h"
#include "platform/os_version.h"
#include "platform/registry.h"

namespace product {

using namespace ozra;

result_t GetOsVersionFromRegistry(OsVersion& version) {
    ScopedRegKey key;
    OsVersion read;
    wstring_t build;
    OZRA_RETURN_IF_FAILED(ResultFromWin32Error(RegOpenLocalMachineKey(key, kWindowsVersionKey, kWindowsVersionAccess)));
    OZRA_RETURN_IF_FAILED(
        ResultFromWin32Error(RegQueryValueHelper(key.get(), u"CurrentMajorVersionNumber", read.major)));
    OZRA_RETURN_IF_FAILED(
        ResultFromWin32Error(RegQueryValueHelper(key.get(), u"CurrentMinorVersionNumber", read.minor)));
    OZRA_RETURN_IF_FAILED(ResultFromWin32Error(RegQueryValueHelper(key.get(), u"CurrentBuildNumber", build)));
    read.build = std::atoi(text::ConvertUtf16ToMultibyte(build).c_str());
    static_cast<void>(RegQueryValueHelper(key.get(), u"UBR", read.revision));
    version = read;
    return sOk;
}

OsVersion GetOsVersionFromSystemFile() {
    constexpr const wchar_t* kFile = L"ntdll.dll";
    const DWORD size = ::GetFileVersionInfoSizeW(kFile, nullptr);
    OZRA_CHECK_WIN32(size != 0);
    bytes_t resource(size);
    OZRA_CHECK_WIN32(::GetFileVersionInfoW(kFile, 0, size, resource.data()));
    void* value = nullptr;
    UINT valueSize = 0;
    OZRA_CHECK_WIN32(::VerQueryValueW(resource.data(), L"\\", &value, &valueSize) &&
                     valueSize >= sizeof(VS_FIXEDFILEINFO));
    const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(value);
    return {HIWORD(info.dwProductVersionMS), LOWORD(info.dwProductVersionMS), HIWORD(info.dwProductVersionLS),
            LOWORD(info.dwProductVersionLS)};
}

OsVersion ParseOsVersion(const wstring_t& text) {
    OsVersion version;
    std::wistringstream stream(AsWide(text.c_str()));
    for (uint32_t* field : {&version.major, &version.minor, &version.build, &version.revision}) {
        if (uint32_t number = 0; stream >> number) {
            *field = number;
        }
        wchar_t separator = 0;
        stream >> separator;
    }
    return version;
}

trace::TraceRecordStream& operator<<(trace::TraceRecordStream& stream, const OsVersion& version) noexcept {
    return stream << version.major << "." << version.minor << "." << version.build << "." << version.revision;
}

}  // namespace product
