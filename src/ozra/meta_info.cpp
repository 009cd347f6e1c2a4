#include "ozra/serialization/meta_info.h"

namespace ozra {

const SerObjDescriptor* GetSerObjDescriptor(IServiceLocator* locator, serid_t serId) {
    const SerObjDescriptor* descriptor = nullptr;
    intrusive_ptr<IMetaInfoProvider> provider;
    if (Succeeded(QueryService(locator, provider)) && Succeeded(provider->GetDescriptor(serId, &descriptor)) &&
        descriptor) {
        return descriptor;
    }

    intrusive_ptr<IMetaInfoProviderFallback> fallback;
    if (const result_t result = QueryService(locator, fallback); Failed(result)) {
        throw InvalidResultException(OZRA_HERE, result) << u"No meta info provider";
    }
    if (const result_t result = fallback->FindDescriptor(serId, &descriptor); Failed(result) || !descriptor) {
        throw InvalidResultException(OZRA_HERE, Failed(result) ? result : eMetaInfoNotFound)
            << u"This structure is not registered at meta info provider";
    }
    return descriptor;
}

SerObjRef MakeSerObjRef(IMetaInfoProvider& provider, void* instance, serid_t serId, intrusive_ptr<IObject> owner) {
    const SerObjDescriptor* descriptor = nullptr;
    if (!instance || Failed(provider.GetDescriptor(serId, &descriptor)) || !descriptor) {
        return {};
    }
    return {instance, descriptor, std::move(owner)};
}

}  // namespace ozra
