#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/vector.h"

namespace product {

/// Seals logins and passwords for the host's network components. Implemented by the host.
struct ICredentialService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x009eafab;

    OZRA_RESERVED_SLOTS(3, 9)
    /// `credential` is UTF-16 text with its terminator.
    virtual ozra::result_t OZRA_CALL Encrypt(const ozra::SensitiveByteVector& credential, ozra::bytes_t* sealed) = 0;
};

}  // namespace product
