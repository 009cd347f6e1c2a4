#pragma once

#include "ozra/serialization/descriptor.h"

namespace ozra {

/// The host's registry of descriptors.
struct IMetaInfoProvider : IObject {
    static constexpr iid_t kIid = 0xfe7da4e6;

    virtual result_t OZRA_CALL GetDescriptor(serid_t serId, const SerObjDescriptor** descriptor) = 0;
};

/// Asked when the host has no `IMetaInfoProvider`, or that one does not know the id.
struct IMetaInfoProviderFallback : IObject {
    static constexpr iid_t kIid = 0xa53230cb;

    OZRA_RESERVED_SLOTS(3, 3)
    virtual result_t OZRA_CALL FindDescriptor(serid_t serId, const SerObjDescriptor** descriptor) = 0;
};

/// The host's descriptor of a type; never null. Throws `InvalidResultException` when neither provider has it.
const SerObjDescriptor* GetSerObjDescriptor(IServiceLocator* locator, serid_t serId);

/// A structure that somebody else owns. `owner`, when set, keeps it alive.
struct SerObjRef {
    void* instance = nullptr;
    const SerObjDescriptor* descriptor = nullptr;
    intrusive_ptr<IObject> owner;
};
static_assert(sizeof(SerObjRef) == 12);

/// The empty reference for a null instance or an unknown type.
SerObjRef MakeSerObjRef(IMetaInfoProvider& provider, void* instance, serid_t serId, intrusive_ptr<IObject> owner = {});

}  // namespace ozra
