/*
 * Sets up a new host by running the installers in a fixed order; InstallTessel must precede
 * InstallEvents, which fetches the Tessel object.
 */
#include "host/installers.h"

namespace host {

void InstallServices(ReferenceHost& host) {
    InstallTessel(host);
    InstallStorage(host);
    InstallLocalization(host);
    InstallSessions(host);
    InstallWeb(host);
    InstallSerialization(host);
    InstallEvents(host);
    InstallRegistryMonitor(host);
    InstallCrypto(host);
    InstallWatchdog(host);
    InstallInstallerInformation(host);
    InstallIdentity(host);
    InstallTasks(host);
    InstallSystem(host);
}

}  // namespace host
