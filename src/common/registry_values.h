#pragma once

#include "ozra/storage.h"

/// Reads one value of an existing key through the host's registry storage, and returns the answer of whichever step
/// failed. Throws when the host has no such storage.
[[nodiscard]] ozra::result_t ReadRegistryValue(ozra::IServiceLocator* locator, const char* path,
                                               ozra::StorageAccess access, const char* name, ozra::variant_t& value);
