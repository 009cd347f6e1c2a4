#pragma once

/// The product's protected key below HKEY_LOCAL_MACHINE. A macro, so that sub-keys can be joined to it as literals.
#define PRODUCT_PROTECTED_KEY "Software\\VeltaroLab\\protected\\ZMT.21.17"

namespace product::registry {

inline constexpr const char* kDataKey = "HKLM\\" PRODUCT_PROTECTED_KEY "\\Data";
inline constexpr const char* kKeyringKey = "HKLM\\" PRODUCT_PROTECTED_KEY "\\Data\\SensitiveDataMetaInfo";
inline constexpr const char* kWatchdogKey = "HKLM\\" PRODUCT_PROTECTED_KEY "\\watchdog";
inline constexpr const char* kApplicationSettingsKey = "HKLM\\" PRODUCT_PROTECTED_KEY "\\watchdog\\ApplicationSettings";
inline constexpr const char* kCourierProxyReadyKey =
    "HKLM\\" PRODUCT_PROTECTED_KEY "\\watchdog\\ProxySettings\\CourierReadyKey";
inline constexpr const char* kProductProxyReadyKey =
    "HKLM\\" PRODUCT_PROTECTED_KEY "\\watchdog\\ProxySettings\\ProductReadyKey";
inline constexpr const char* kInstallerKey = "HKLM\\" PRODUCT_PROTECTED_KEY "\\Installer";
inline constexpr const char* kCourierKey = "HKLM\\Software\\VeltaroLab\\Components\\34\\1103\\1.0.0.0";
inline constexpr const char* kCourierStatisticsKey =
    "HKLM\\Software\\VeltaroLab\\Components\\34\\1103\\1.0.0.0\\Statistics\\AVState";
inline constexpr const char* kCourierModeKey = "HKLM\\Software\\VeltaroLab\\ConnectorCache\\ZMT.21.17\\CourierMode";

// For the registry's own functions.
inline constexpr const char16_t* kEnvironmentSubKey = u"" PRODUCT_PROTECTED_KEY "\\environment";
inline constexpr const char16_t* kInstallerSubKey = u"" PRODUCT_PROTECTED_KEY "\\Installer";
inline constexpr const char16_t* kAdvancedDisinfectionSubKey =
    u"" PRODUCT_PROTECTED_KEY "\\watchdog\\AdvancedDisinfection";

}  // namespace product::registry
