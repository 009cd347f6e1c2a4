#include "host/installers.h"
#include "host/reference_host.h"
#include "host/sessions/session_host.h"

namespace host {

void InstallSessions(ReferenceHost& host) {
    host.Add<SessionHost>();
}

}  // namespace host
