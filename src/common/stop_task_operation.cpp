#include "common/stop_task_operation.h"

#include <algorithm>

namespace helpers {
namespace {

constexpr uint32_t kStopProtection = 39;
constexpr uint32_t kStopControls = 40;
constexpr uint32_t kStopProtectionAndControls = 41;
constexpr uint32_t kStopOtherTask = 42;

constexpr std::string_view kProtectionNames[] = {
    "Protection",
    "File_Monitoring",
    "Mail_Monitoring",
    "Web_Monitoring",
    "httpscan",
    "ids",
    "Anti_Spam",
    "ParCtl",
    "AdBlocker",
    "Firewall",
    "KeyboardAuthorization",
    "ExploitPrevention",
    "BehaviorDetection",
    "RemediationEngine",
    "HipsTask",
    "AMSI",
};
constexpr std::string_view kControlNames[] = {
    "Controls", "EntAppControl", "DeviceControl", "WebControl", "AdaptiveAnomaliesControl",
};

}  // namespace

bool IsProtectionComponentName(std::string_view name) noexcept {
    return std::ranges::count(kProtectionNames, name) != 0;
}

bool IsControlComponentName(std::string_view name) noexcept {
    return std::ranges::count(kControlNames, name) != 0;
}

uint32_t GetStopTaskOperationId(std::string_view name) noexcept {
    if (name == "ProtectionAndControls") {
        return kStopProtectionAndControls;
    }
    if (IsProtectionComponentName(name)) {
        return kStopProtection;
    }
    return IsControlComponentName(name) ? kStopControls : kStopOtherTask;
}

}  // namespace helpers
