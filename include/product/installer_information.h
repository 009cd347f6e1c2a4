#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/guid.h"
#include "ozra/types/vector.h"

namespace product {

/// What the system's installer knows about a product. Implemented by the host.
struct IInstallerInformation : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa6b830db;

    OZRA_RESERVED_SLOTS(3, 6)
    virtual ozra::result_t OZRA_CALL GetInstalledPatches(const ozra::guid_t& productCode,
                                                         ozra::vector_t<ozra::guid_t>* patches) = 0;
};

}  // namespace product
