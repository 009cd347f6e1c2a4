#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/vector.h"

namespace product {

/// Seals logins and passwords for the host's network components. Implemented by the host.
struct ICredentialService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x009eafab;

    virtual ozra::result_t OZRA_CALL Reserved3() = 0;
    virtual ozra::result_t OZRA_CALL Reserved4() = 0;
    virtual ozra::result_t OZRA_CALL Reserved5() = 0;
    virtual ozra::result_t OZRA_CALL Reserved6() = 0;
    virtual ozra::result_t OZRA_CALL Reserved7() = 0;
    virtual ozra::result_t OZRA_CALL Reserved8() = 0;
    virtual ozra::result_t OZRA_CALL Reserved9() = 0;
    /// `credential` is UTF-16 text with its terminator.
    virtual ozra::result_t OZRA_CALL Encrypt(const ozra::SensitiveByteVector& credential, ozra::bytes_t* sealed) = 0;
};

}  // namespace product
