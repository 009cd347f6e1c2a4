#include "host/sessions/session_host.h"

namespace host {

ozra::result_t SessionHost::GetActiveSessionObjects(ozra::iid_t /*serviceId*/, uint32_t /*pid*/,
                                                    ozra::vector_t<Object>* objects) try {
    const std::lock_guard lock(mutex_);
    for (const auto& [id, object] : sessions_) {
        objects->push_back(object);
    }
    return sessions_.empty() ? ozra::eNotFound : ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

ozra::result_t SessionHost::GetSessionObject(uint32_t sessionId, uint32_t /*flags*/, ozra::iid_t iid, uint32_t /*pid*/,
                                             void** object) {
    const std::lock_guard lock(mutex_);
    const auto found = sessions_.find(sessionId);
    return found != sessions_.end() ? found->second->QueryInterface(iid, object) : ozra::eNotFound;
}

void SessionHost::SetSessionObject(uint32_t sessionId, Object object) {
    const std::lock_guard lock(mutex_);
    sessions_[sessionId] = std::move(object);
}

}  // namespace host
