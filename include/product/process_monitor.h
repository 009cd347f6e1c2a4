#pragma once

// What the host knows about running processes. Everything here is safe to call from any thread.

#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace product {

/// Application ids with a fixed meaning.
namespace application_id {
inline constexpr uint64_t kNone = 0;
inline constexpr uint64_t kSystem = 1;
inline constexpr uint64_t kUnknownProcess = 2;
inline constexpr uint64_t kInvalid = UINT64_MAX;
}  // namespace application_id

struct ModuleVersionInfo {
    ozra::wstring_t productName;
    ozra::wstring_t vendor;
    ozra::wstring_t versionText;
    ozra::wstring_t description;
    uint64_t version = 0;
};
static_assert(sizeof(ModuleVersionInfo) == 136);

/// The executable file of an application.
struct IApplicationModule : ozra::IObject {
    virtual ozra::result_t OZRA_CALL GetApplicationId(uint64_t* id) = 0;
    virtual ozra::result_t OZRA_CALL GetPath(ozra::wstring_t* path) = 0;
    OZRA_RESERVED_SLOTS(5, 5)
    virtual ozra::result_t OZRA_CALL GetVersion(ModuleVersionInfo* version) = 0;
};

struct IApplication : ozra::IObject {
    virtual ozra::result_t OZRA_CALL GetId(uint64_t* id) = 0;
    virtual ozra::result_t OZRA_CALL GetModule(IApplicationModule** module) = 0;
};

struct ProcessMonitorInfoStrings {
    ozra::wstring_t imagePath;
    ozra::wstring_t commandLine;
    ozra::wstring_t directory;
    uint32_t sessionId = 0;
};
static_assert(sizeof(ProcessMonitorInfoStrings) == 100);

struct IProcess : ozra::IObject {
    virtual ozra::result_t OZRA_CALL GetUniqueId(uint64_t* id) = 0;
    virtual ozra::result_t OZRA_CALL GetPid(uint32_t* pid) = 0;
    virtual ozra::result_t OZRA_CALL GetApplication(IApplication** application) = 0;
    OZRA_RESERVED_SLOTS(6, 6)
    /// `sFalse` and no application when the process runs on nobody else's behalf.
    virtual ozra::result_t OZRA_CALL GetHostApplication(IApplication** application) = 0;
    OZRA_RESERVED_SLOTS(8, 10)
    virtual ozra::result_t OZRA_CALL GetInfo(ProcessMonitorInfoStrings* info) = 0;
    /// The security identifier of the process's account.
    virtual ozra::result_t OZRA_CALL GetSid(ozra::bytes_t* sid) = 0;
};

struct IProcessMonitor : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x5553fb2b;

    OZRA_RESERVED_SLOTS(3, 3)
    /// By the monitor's own 64-bit id.
    virtual ozra::result_t OZRA_CALL GetProcessByUniqueId(uint64_t id, IProcess** process) = 0;
    /// By the system's process id.
    virtual ozra::result_t OZRA_CALL GetProcessByPid(uint32_t pid, IProcess** process) = 0;
};

struct IApplicationManager : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x163bdb22;

    OZRA_RESERVED_SLOTS(3, 3)
    virtual ozra::result_t OZRA_CALL GetApplicationById(uint64_t id, IApplication** application) = 0;
};

struct StringPair {
    ozra::wstring_t name;
    ozra::wstring_t domain;
};
static_assert(sizeof(StringPair) == 64);

struct ISessionUserProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x85e82fc6;

    OZRA_RESERVED_SLOTS(3, 4)
    /// The name is empty when nobody is logged on to that terminal session.
    virtual ozra::result_t OZRA_CALL GetSessionUser(uint32_t sessionId, StringPair* user) = 0;
};

}  // namespace product
