#pragma once

#include "ozra/object/object.h"
#include "product/process_monitor.h"

namespace product_platform {

struct ApplicationInfo {
    ozra::wstring_t path;  ///< Of the application's executable file.
    ozra::wstring_t description;
    ozra::wstring_t name;
    uint64_t applicationId = 0;
    uint64_t reserved = 0;
};

/// Describes the applications that the process monitor knows. Throws when a host service fails.
class ApplicationInfoProvider : ozra::ServiceLocatorHolder {
public:
    explicit ApplicationInfoProvider(ozra::IServiceLocator* locator);

    /// The texts are empty for an id that names no application.
    ApplicationInfo GetApplicationInfo(uint64_t applicationId) const;

private:
    ApplicationInfo GetApplicationInfoFromModuleInfo(product::IApplicationModule& module) const;
    ApplicationInfo FillCommonApplicationInfo(product::IApplicationModule& module) const;
};

}  // namespace product_platform
