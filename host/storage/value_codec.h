#pragma once

#include "ozra/types/variant.h"
#include "ozra/types/vector.h"

namespace host {

/// A variant as the host's storages keep it. A UTF-16 text includes its terminator, as in the registry. Its bytes
/// are wiped when they go, since a stored value may be a secret that a test looks for in freed blocks.
struct StoredValue {
    uint32_t tag = 0;
    ozra::SensitiveByteVector data;
};

/// Both throw `eInvalidType` for what cannot be stored (interfaces, structures) or does not fit its tag.
StoredValue EncodeValue(const ozra::variant_t& value);
ozra::variant_t DecodeValue(const StoredValue& stored);

}  // namespace host
