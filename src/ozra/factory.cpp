#include "ozra/object/factory.h"

namespace ozra {
namespace {

class Factory : public Implements<IObjectFactory> {
public:
    explicit Factory(const ClassEntry& entry) noexcept : entry_(entry) {}

    result_t OZRA_CALL CreateInstance(IServiceLocator* locator, iid_t iid, void** out) override {
        return out ? entry_.create(entry_, locator, iid, out) : eInvalidArgument;
    }

private:
    const ClassEntry& entry_;
};

// The two kinds differ in where they live, and so in how they answer an unknown interface id.
using ObjectFactory = detail::Object<Factory, CreationPath::kOperatorNew>;
using Object2Factory = detail::Object<Factory, CreationPath::kProcessHeap>;

result_t NewObjectFactory(const ClassEntry& entry, IServiceLocator* locator, IObjectFactory** factory) noexcept try {
    *factory = ObjectFactory::Create(nullptr, entry).Detach();
    return sOk;
} catch (...) {
    return ManageExceptionWithLocator(locator, kConstructionFailed);
}

result_t NewObject2Factory(const ClassEntry& entry, IObjectFactory** factory) noexcept try {
    *factory = Object2Factory::Create(nullptr, entry).Detach();
    return sOk;
} catch (const std::bad_alloc&) {
    return eOutOfMemory;
}

}  // namespace

result_t GetObjectFactory(std::span<const ClassEntry> table, IServiceLocator* locator, clsid_t clsid,
                          IObjectFactory** factory) noexcept {
    if (!factory) {
        return eInvalidArgument;
    }
    *factory = nullptr;
    for (const ClassEntry& entry : table) {
        if (entry.clsid == clsid) {
            return entry.path == CreationPath::kProcessHeap ? NewObject2Factory(entry, factory)
                                                            : NewObjectFactory(entry, locator, factory);
        }
    }
    return eNotImplemented;
}

}  // namespace ozra
