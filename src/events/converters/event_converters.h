#pragma once

// From a process id to the records by which a report names the process. A process id whose high half is 0 is the
// system's; any other is the process monitor's own.

#include "ozra/trace/tracer.h"
#include "product/process_monitor.h"
#include "product/reports/reporting.h"

namespace process_notification {

/// Finds the application of a process, unless `applicationId` is set already, and makes `pid` the 32-bit id that the
/// monitor gives. A failure leaves `application_id::kInvalid`.
void FillAppInfo(uint64_t& pid, uint64_t& applicationId, product::IProcessMonitor* processMonitor,
                 ozra::ITracer* tracer) noexcept;

}  // namespace process_notification

namespace product::reporting {

/// A 32-bit process id as reports hold it: extended with its sign.
constexpr uint64_t WidenPid(uint32_t pid) noexcept {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(pid)));
}

ApplicationKind ApplicationKindOf(uint64_t applicationId) noexcept;

/// These throw when a host service fails.
void ConvertToApplication(ozra::IServiceLocator* locator, uint64_t pid, uint64_t applicationId,
                          Application& application);
/// Leaves `application` as it is when the host has no process monitor.
void ConvertToApplication(ozra::IServiceLocator* locator, Application& application, uint64_t pid);
/// The user logged on to the process's terminal session, or else the process's own account.
void ConvertToUser(ozra::IServiceLocator* locator, User& user, uint64_t pid);

}  // namespace product::reporting
