#pragma once

#include "ozra/storage.h"

namespace product::cryptoutils {

/// A read-only view of the keyring's record in the product's data file. Leaves `storage` untouched on failure.
[[nodiscard]] ozra::result_t CreateReadOnlyDataKVDBPersistentStorage(
    ozra::IServiceLocator* sl, ozra::intrusive_ptr<ozra::IKeyValueStorage>& storage) noexcept;

}  // namespace product::cryptoutils
