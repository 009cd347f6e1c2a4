#include "events/converters/application_info_provider.h"

#include "ozra/text/string_ops.h"

#define TAG(method) "product_platform::ApplicationInfoProvider::" #method

namespace product_platform {

namespace application_id = product::application_id;

ApplicationInfoProvider::ApplicationInfoProvider(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {
    OZRA_TRACE(Tracer(), kFlow) << TAG(ApplicationInfoProvider);
}

ApplicationInfo ApplicationInfoProvider::GetApplicationInfo(uint64_t applicationId) const {
    OZRA_TRACE(Tracer(), kFlow) << TAG(GetApplicationInfo) " appId: " << ozra::trace::FormatAddress{applicationId};
    if (applicationId == application_id::kNone || applicationId == application_id::kInvalid) {
        OZRA_TRACE(Tracer(), kFlow) << "Got invalid applicationId: " << applicationId;
        return {{}, {}, {}, applicationId};
    }

    ozra::intrusive_ptr<product::IApplication> application;
    OZRA_CHECK_RESULT(ozra::GetInterface<product::IApplicationManager>(Locator())->GetApplicationById(
        applicationId, application.Ref()));
    OZRA_CHECK(application);
    ozra::intrusive_ptr<product::IApplicationModule> module;
    OZRA_CHECK_RESULT(application->GetModule(module.Ref()));
    OZRA_CHECK(module);

    ApplicationInfo info = GetApplicationInfoFromModuleInfo(*module);
    OZRA_TRACE(Tracer(), kFlow) << "Got application info for applicationId: " << info.applicationId << " , path: ["
                                << info.path << "], description: [" << info.description << "], name: [" << info.name
                                << "]";
    return info;
}

ApplicationInfo ApplicationInfoProvider::GetApplicationInfoFromModuleInfo(product::IApplicationModule& module) const {
    constexpr const char16_t* kSystem = u"System";

    OZRA_TRACE(Tracer(), kFlow) << TAG(GetApplicationInfoFromModuleInfo);
    uint64_t id = application_id::kNone;
    OZRA_CHECK_RESULT(module.GetApplicationId(&id));
    ApplicationInfo info = id == application_id::kSystem ? ApplicationInfo{kSystem, kSystem, kSystem, id}
                                                         : FillCommonApplicationInfo(module);
    OZRA_TRACE(Tracer(), kFlow) << TAG(GetApplicationInfoFromModuleInfo) " applicationName: " << info.name
                                << ", description: " << info.description;
    return info;
}

ApplicationInfo ApplicationInfoProvider::FillCommonApplicationInfo(product::IApplicationModule& module) const {
    ApplicationInfo info;
    OZRA_CHECK_RESULT(module.GetPath(&info.path));
    OZRA_CHECK_RESULT(module.GetApplicationId(&info.applicationId));

    product::ModuleVersionInfo version;
    if (const ozra::result_t result = module.GetVersion(&version); ozra::IsNotFoundResult(result)) {
        OZRA_TRACE(Tracer(), kFlow) << TAG(FillCommonApplicationInfo) " GetVersion returned: "
                                    << ozra::trace::FormatResult{result};
        version = {};
    } else if (result == ozra::eAccessDenied) {
        OZRA_TRACE(Tracer(), kWarning)
            << "GetVersion returned accessDenied, trying to fill appInfo fields without ModuleVersionInfo";
        version = {};
    } else {
        OZRA_CHECK_RESULT(result);
    }

    info.description = version.description.empty() ? ozra::text::PathFileName(info.path) : version.description.view();
    info.name = version.description.empty() && !version.productName.empty() ? version.productName : info.description;
    return info;
}

}  // namespace product_platform
