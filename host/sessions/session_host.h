#pragma once

#include <map>
#include <mutex>

#include "ozra/object/object.h"
#include "product/session_host.h"

namespace host {

/// Stands for the user-interface processes. A session is active once it has an object; at first none is.
class SessionHost : public ozra::Implements<product::ISessionHost> {
public:
    using Object = ozra::intrusive_ptr<ozra::IObject>;

    ozra::result_t OZRA_CALL GetActiveSessionObjects(ozra::iid_t serviceId, uint32_t pid,
                                                     ozra::vector_t<Object>* objects) override;
    ozra::result_t OZRA_CALL GetSessionObject(uint32_t sessionId, uint32_t flags, ozra::iid_t iid, uint32_t pid,
                                              void** object) override;

    /// The one object that answers for every service of the session.
    void SetSessionObject(uint32_t sessionId, Object object);

private:
    std::mutex mutex_;
    std::map<uint32_t, Object> sessions_;
};

}  // namespace host
