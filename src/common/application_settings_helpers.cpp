#include "common/application_settings_helpers.h"

#include "common/registry_paths.h"
#include "common/variant_conversions.h"

namespace helpers {

ozra::intrusive_ptr<ozra::IKeyValueStorage> OpenApplicationSettingsKey(ozra::IRegistryStorageFactory& factory) {
    ozra::intrusive_ptr<ozra::IKeyValueStorage> storage;
    OZRA_CHECK_RESULT(factory.CreateStorage3(product::registry::kApplicationSettingsKey,
                                             ozra::StorageAccess::kReadWrite, true, storage.Ref()));
    return storage;
}

bool ReadTrafficLimitSetting(ozra::IRegistryStorageFactory& factory) {
    ozra::variant_t value;
    OZRA_CHECK_RESULT(OpenApplicationSettingsKey(factory)->GetValue("TrafficLimit", &value, 0));
    return VariantToBool(value);
}

}  // namespace helpers
