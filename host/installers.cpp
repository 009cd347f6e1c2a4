#include "host/installers.h"

namespace host {

void InstallServices(ReferenceHost& host) {
    InstallStorage(host);
    InstallLocalization(host);
    InstallSessions(host);
    InstallSerialization(host);
    InstallEvents(host);
}

}  // namespace host
