#pragma once

namespace host {

class ReferenceHost;

/// Adds the services of every area to a new host.
void InstallServices(ReferenceHost& host);

// One for each folder of the host, in the order in which they run.
void InstallTessel(ReferenceHost& host);
void InstallStorage(ReferenceHost& host);
void InstallLocalization(ReferenceHost& host);
void InstallSessions(ReferenceHost& host);
void InstallWeb(ReferenceHost& host);
void InstallSerialization(ReferenceHost& host);
void InstallEvents(ReferenceHost& host);
void InstallRegistryMonitor(ReferenceHost& host);
void InstallCrypto(ReferenceHost& host);
void InstallWatchdog(ReferenceHost& host);
void InstallInstallerInformation(ReferenceHost& host);
void InstallIdentity(ReferenceHost& host);
void InstallTasks(ReferenceHost& host);
void InstallSystem(ReferenceHost& host);

}  // namespace host
