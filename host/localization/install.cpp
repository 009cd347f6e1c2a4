/*
 * Points the environment and the Localization service at the same folder under the program folder,
 * and has the module serve the localization provider and info interfaces.
 */
#include "host/installers.h"
#include "host/localization/localization.h"
#include "host/reference_host.h"

namespace host {

void InstallLocalization(ReferenceHost& host) {
    const std::u16string folder = ProgramFolder() + u"\\localization";
    host.environment().Set(u"Localization", folder);
    host.Add<Localization>(folder);
    host.ServeFromModule<product::ILocalizationProvider>(product::clsid::kLocalizationProvider);
    host.ServeFromModule<product::ILocalizationInfo>(product::clsid::kLocalizationInfoService);
}

}  // namespace host
