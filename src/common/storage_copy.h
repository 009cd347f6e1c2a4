#pragma once

#include "ozra/storage.h"

namespace product {

// Each returns the first failure of a storage and may have done a part of its work by then.

[[nodiscard]] ozra::result_t ReadStorageName(ozra::IKeyValueStorage& storage, ozra::string_t& name);

/// Leaves the values alone.
[[nodiscard]] ozra::result_t ClearSubStorages(ozra::IKeyValueStorage& storage);

/// Adds the sub-storages and values of `source` to `target`, recursively. A name of digits only is an array index,
/// and gives `eOutOfRange` unless it is below the number of items beside it.
[[nodiscard]] ozra::result_t CopyStorage(ozra::IKeyValueStorage& source, ozra::IKeyValueStorage& target);

}  // namespace product
