#pragma once

#include <iostream>

#include "host/reference_host.h"

/// What hx_host.exe shows. Each step uses one subsystem through the module's exports, says what happened, and
/// throws when that is not what should have happened.
namespace demo {

/// Starts a line of the current step's story.
inline std::ostream& Say() {
    return std::cout << "  ";
}

/// The main function of the child process that `ShowUiLink` starts.
int PlayUiClient(const std::string& eventPrefix, const std::string& mode);

void ShowPersistentData(host::ReferenceHost& host);
void ShowKeyring(host::ReferenceHost& host);
void ShowAlertPages(host::ReferenceHost& host);
void ShowCertificateVerdicts(host::ReferenceHost& host);
void ShowEvents(host::ReferenceHost& host);
void ShowIdentity(host::ReferenceHost& host);
void ShowTaskControl(host::ReferenceHost& host);
void ShowUiLink(host::ReferenceHost& host);
void ShowWatchdog(host::ReferenceHost& host);
void ShowSyslog(host::ReferenceHost& host);

}  // namespace demo
