/*
 * Makes one product known to the host, using the same code for the environment and the installer
 * service so that the two agree.
 */
#include "common/product_metainfo_utility.h"
#include "host/installation/installer_information.h"
#include "host/installers.h"
#include "host/reference_host.h"

namespace host {

void InstallInstallerInformation(ReferenceHost& host) {
    constexpr std::u16string_view kProductCode = u"{3B0C5E71-92D4-4A68-B1F3-7C25D8E04A96}";
    host.environment().Set(u"ProductCode", kProductCode);
    host.Add<InstallerInformation>().productCode = GuidFromString(kProductCode);
}

}  // namespace host
