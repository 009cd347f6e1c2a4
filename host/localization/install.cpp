#include "host/installers.h"
#include "host/localization/localization.h"
#include "host/reference_host.h"

namespace host {

void InstallLocalization(ReferenceHost& host) {
    host.environment().Set(u"Localization", ProgramFolder() + u"\\localization");
    host.Add<Localization>();
    host.ServeFromModule<product::ILocalizationProvider>(product::clsid::kLocalizationProvider);
    host.ServeFromModule<product::ILocalizationInfo>(product::clsid::kLocalizationInfoService);
}

}  // namespace host
