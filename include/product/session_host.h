#pragma once

#include "ozra/object/intrusive_ptr.h"
#include "ozra/types/vector.h"

namespace product {

/// Reaches the objects of the user-interface processes in the users' terminal sessions. Implemented by the host.
struct ISessionHost : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xccd853a8;

    OZRA_RESERVED_SLOTS(3, 4)
    /// One object for each active session; `eNotFound` when none is active.
    virtual ozra::result_t OZRA_CALL GetActiveSessionObjects(
        ozra::iid_t serviceId, uint32_t pid, ozra::vector_t<ozra::intrusive_ptr<ozra::IObject>>* objects) = 0;
    /// The interface `iid` of one session. The module passes 0 for `flags` and `pid`.
    virtual ozra::result_t OZRA_CALL GetSessionObject(uint32_t sessionId, uint32_t flags, ozra::iid_t iid, uint32_t pid,
                                                      void** object) = 0;
};

}  // namespace product
