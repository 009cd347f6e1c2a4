#pragma once

#include "ozra/storage.h"

/// The watchdog's copy of the application settings. Failures are exceptions.
namespace helpers {

ozra::intrusive_ptr<ozra::IKeyValueStorage> OpenApplicationSettingsKey(ozra::IRegistryStorageFactory& factory);

/// Whether traffic is to be saved on metered connections.
bool ReadTrafficLimitSetting(ozra::IRegistryStorageFactory& factory);

}  // namespace helpers
