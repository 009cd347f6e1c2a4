#include "registry_monitor/win_registry_wrapper_impl.h"

namespace registry_monitor {
namespace {

/// Without it the end of the thread that asked for a notification looks like a change. Known since Windows 8.
constexpr DWORD kThreadAgnostic = 0x10000000;

}  // namespace

ozra::result_t WinRegistryWrapper::OpenKey(HKEY hKey, const ozra::string_t& subKey, HKEY* key) {
    return Check(::RegOpenKeyExA(hKey, subKey.c_str(), 0, KEY_NOTIFY, key),
                 "::RegOpenKeyExA(hKey, subKey.c_str(), 0, (0x0010), &regKey)");
}

ozra::result_t WinRegistryWrapper::CreateKey(HKEY hKey, const ozra::string_t& subKey, HKEY* key) {
    return Check(::RegCreateKeyExA(hKey, subKey.c_str(), 0, nullptr, 0, KEY_NOTIFY, nullptr, key, nullptr),
                 "::RegCreateKeyExA(hKey, subKey.c_str(), 0, 0, 0, (0x0010), 0, &regKey, 0)");
}

ozra::result_t WinRegistryWrapper::NotifyChangeKeyValue(HKEY hKey, bool watchSubtree, uint32_t notifyFilter,
                                                        const ozra::sync::Event& event) {
    const auto notify = [&](DWORD filter) {
        return ::RegNotifyChangeKeyValue(hKey, watchSubtree, filter, event.get(), TRUE);
    };
    const LSTATUS status = notify(notifyFilter | kThreadAgnostic);
    return Check(status == ERROR_INVALID_PARAMETER ? notify(notifyFilter) : status,
                 "::RegNotifyChangeKeyValue(hKey, watchSubtree ? 1 : 0, static_cast<DWORD>(notifyFilter), "
                 "event.GetHandle(), 1)");
}

ozra::result_t WinRegistryWrapper::CloseKey(HKEY hKey) {
    return Check(::RegCloseKey(hKey), "::RegCloseKey(hKey)");
}

ozra::result_t WinRegistryWrapper::Check(LSTATUS status, const char* expression) const noexcept try {
    if (status != ERROR_SUCCESS) {
        throw ozra::SystemException(status, expression);
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), "regmon\t");
}

}  // namespace registry_monitor
