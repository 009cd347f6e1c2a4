#include "host/crypto/credential_service.h"
#include "host/installers.h"
#include "host/reference_host.h"

namespace host {

void InstallCrypto(ReferenceHost& host) {
    host.Add<CredentialService>(&host.locator());
}

}  // namespace host
