/*
 * Gives a host its feature flags and its queue of proxy settings, has it serve the update target
 * from the module, and registers the update settings types with its meta info.
 */
#include "host/installers.h"
#include "host/reference_host.h"
#include "host/watchdog/feature_flags.h"
#include "host/watchdog/proxy.h"
#include "product/update/update_target.h"
#include "product/update/update_task_settings.h"

namespace host {

void InstallWatchdog(ReferenceHost& host) {
    using namespace product::update;
    host.Add<FeatureFlags>();
    host.Add<ProxyProvider>();
    host.ServeFromModule<IUpdateTarget>(product::clsid::kUpdateTarget);
    host.metaInfo()
        .Register<UpdateSource, UpdateTaskSettings, TaskRunAs, LocalMobileUpdateSettings, TaskScheduleInfo>();
}

}  // namespace host
