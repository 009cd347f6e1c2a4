#include "host/installers.h"
#include "host/reference_host.h"
#include "host/tasks/security_controller.h"
#include "host/tessel/tessel.h"
#include "product/tasks/prevention.h"

namespace host {

void InstallTasks(ReferenceHost& host) {
    host.Add<SecurityController>();
    for (const char* name : {"PreventionTask", "TundraPreventionTask", "AnvilPreventionTask"}) {
        host.Get<Tessel>().SetTaskSettings(name, product::xdr::PreventionSettings());
    }
}

}  // namespace host
