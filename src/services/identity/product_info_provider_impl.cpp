#include "services/identity/product_info_provider_impl.h"

#include "common/product_metainfo_utility.h"
#include "common/scoped_unimpersonate.h"
#include "platform/guid.h"
#include "product/update/update_target.h"

namespace product {
namespace {

using namespace ozra;

constexpr const char* kGetModules = "bl\tproduct::ProductInfoProviderImpl::GetAdditionalModulesInfo: ";
constexpr const char* kGetPatches = "bl\tproduct::ProductInfoProviderImpl::GetPatches: ";
constexpr const char* kGetUpdateTarget = "bl\tproduct::ProductInfoProviderImpl::GetUpdateTarget: ";

wstring_t NormalizeModuleVersion(wstring_t version) {
    const auto dots = std::count(version.begin(), version.end(), u'.');
    OZRA_CHECK(dots == 2 || dots == 3);
    return std::move(version) + (dots == 2 ? u".0" : u"");
}

void FillCourierData(IServiceLocator* locator, vector_t<AdditionalModuleInfo>& modules) try {
    modules.push_back({u"CourierAgent", NormalizeModuleVersion(GetCourierVersion(locator))});
} catch (const std::exception&) {
    ManageExceptionWithLocator(locator, "bl\tFillCourierData: ");
}

}  // namespace

result_t ProductInfoProviderImpl::GetAdditionalModulesInfo(vector_t<AdditionalModuleInfo>* modules) try {
    if (!modules) {
        return eInvalidArgument;
    }
    vector_t<AdditionalModuleInfo> found;
    FillCourierData(Locator(), found);
    modules->swap(found);

    OZRA_TRACE(Tracer(), kFlow) << kGetModules << "\t" << modules->size() << " module(s) added";
    for (const AdditionalModuleInfo& module : *modules) {
        OZRA_TRACE(Tracer(), kFlow) << kGetModules << "Module '" << module.name << "' (" << module.version << ")";
    }
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer(), kGetModules);
}

result_t ProductInfoProviderImpl::GetPatches(vector_t<guid_t>* patches) try {
    if (!patches) {
        return eInvalidArgument;
    }
    const ScopedUnImpersonate asService(Tracer());
    GetInstalledPatches(Locator(), *patches);

    OZRA_TRACE(Tracer(), kFlow) << kGetPatches << "\t" << patches->size() << " patch(es) added";
    for (const guid_t& patch : *patches) {
        OZRA_TRACE(Tracer(), kFlow) << kGetPatches << "Patch '" << text::GuidToWideString(patch) << "'";
    }
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer(), kGetPatches);
}

result_t ProductInfoProviderImpl::GetUpdateTarget(uint32_t* target) try {
    if (!target) {
        return eInvalidArgument;
    }
    intrusive_ptr<update::IUpdateTarget> updateTarget;
    OZRA_CHECK_RESULT(QueryService(Locator(), updateTarget));
    OZRA_CHECK_RESULT(updateTarget->GetUpdateTarget(target));
    OZRA_TRACE(Tracer(), kFlow) << kGetUpdateTarget << "\tUpdate target = " << trace::FormatHex{*target};
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer(), kGetUpdateTarget);
}

}  // namespace product
