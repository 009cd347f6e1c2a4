#include "common/registry_values.h"

#include "ozra/object/service_access.h"

ozra::result_t ReadRegistryValue(ozra::IServiceLocator* locator, const char* path, ozra::StorageAccess access,
                                 const char* name, ozra::variant_t& value) {
    ozra::intrusive_ptr<ozra::IRegistryStorageFactory> factory;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, factory));
    ozra::intrusive_ptr<ozra::IKeyValueStorage> storage;
    OZRA_RETURN_IF_FAILED(factory->CreateStorage3(path, access, false, storage.Ref()));
    return storage->GetValue(name, &value, 0);
}
