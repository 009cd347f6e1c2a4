#include "host/installers.h"
#include "host/reference_host.h"
#include "host/storage/data_storage.h"
#include "host/storage/memory_storage.h"
#include "host/storage/registry_storage.h"
#include "product/persistent_data.h"

namespace host {

void InstallStorage(ReferenceHost& host) {
    host.Add<RegistryStorageFactory>();
    host.Add<MemoryStorage>("product");
    host.Add<DataStorage>();
    host.Add<XmlIoStorageFactory>();
    host.ServeFromModule<product::IPersistentData>(product::clsid::kPersistentData);
}

}  // namespace host
