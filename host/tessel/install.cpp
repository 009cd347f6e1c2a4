#include "host/installers.h"
#include "host/reference_host.h"
#include "host/tessel/authorization.h"
#include "host/tessel/task_manager_service.h"
#include "host/tessel/tessel.h"

namespace host {
namespace {

struct ProfileRow {
    const char* name;
    const char* parent;
    const char* type;
    uint32_t stopMode;
    bool active;
};

constexpr ProfileRow kProfiles[] = {
    {"Product", "", "", 0, false},
    {"Protection", "Product", "", 0, false},
    {"File_Monitoring", "Protection", "oas", 1, true},
    {"TrafficMonitor", "Protection", "", 0, true},
    {"Scan_My_Computer", "Product", "ods", 0, true},
    {"Updater", "Product", "updater", 0, false},
    {"Edr", "Product", "", 0, true},
};

}  // namespace

void InstallTessel(ReferenceHost& host) {
    const ozra::intrusive_ptr<Tessel> tessel = &host.Add<Tessel>();
    // This reference keeps the root alive until the module is unloaded.
    host.AddLeakCheck([tessel] { return tessel->Drain(); });

    for (const ProfileRow& row : kProfiles) {
        Profile& profile = tessel->taskManager().AddProfile(row.name, row.parent, row.type);
        profile.record.stopMode = row.stopMode;
        profile.record.state = row.active ? cProfile::kTaskActive : 0;
        profile.properties["description"] = row.name;
    }
    host.locator().Register(product::ITaskManager::kIid, product::ITaskManager::kPid,
                            [tessel](ozra::iid_t iid, void** out) {
                                return MakeTaskManagerService(tessel->taskManager())->QueryInterface(iid, out);
                            });

    host.Add<AuthorizationService>();
    host.Add<UserAuthorizationService>();
}

}  // namespace host
