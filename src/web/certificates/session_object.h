#pragma once

#include "ozra/exception.h"
#include "product/session_host.h"

namespace product::web {

/// The object with the interface `I` in a user's session. Throws when there is none.
template <class I>
ozra::intrusive_ptr<I> GetSessionObject(ISessionHost& sessionHost, uint32_t sessionId) {
    ozra::intrusive_ptr<I> object;
    OZRA_CHECK_RESULT(sessionHost.GetSessionObject(sessionId, 0, I::kIid, 0, object.VoidRef()));
    OZRA_CHECK(object);
    return object;
}

}  // namespace product::web
