#include "host/installers.h"

namespace host {

void InstallServices(ReferenceHost& host) {
    InstallStorage(host);
}

}  // namespace host
