/*
 * Maps objects to weak references to their callback owners, so that a callback gets either a
 * strong reference or null. Binding enters the owner before the callback is set, and unbinding
 * removes it before the context is cleared.
 */
#include "tessel/callback_owner.h"

#include <map>

#include "ozra/exception.h"
#include "ozra/system/sync.h"
#include "tessel/object_holder.h"

namespace tessel {
namespace {

// Never held across a call into the host.
constinit ozra::SpinLockWord ownersLock;
// Weak, so that an entry does not keep its owner alive.
std::map<TesselObject*, std::weak_ptr<void>> owners OZRA_GUARDED_BY(ownersLock);

}  // namespace

void BindCallback(TesselObject& object, MessageCallback callback, const std::shared_ptr<void>& owner) {
    {
        const ozra::SpinLock lock(ownersLock);
        owners[&object] = owner;
    }
    OZRA_CHECK_RESULT(ozra::ResultFromTessel(TesselObjectSetProperty(&object, owner.get())));
    OZRA_CHECK_RESULT(ozra::ResultFromTessel(
        object.SetPointerProperty(property::kMessageCallback, reinterpret_cast<void*>(callback))));
}

void UnbindCallback(TesselObject* object) noexcept {
    {
        const ozra::SpinLock lock(ownersLock);
        owners.erase(object);
    }
    static_cast<void>(TesselObjectSetProperty(object, nullptr));
}

std::shared_ptr<void> PinCallbackOwner(TesselObject* object) noexcept {
    // Read before the lock is taken, and used only as a test for null: the owner returned comes
    // from the table.
    const void* context = object ? object->GetPointerProperty(property::kContext) : nullptr;
    const ozra::SpinLock lock(ownersLock);
    const auto found = context ? owners.find(object) : owners.end();
    return found != owners.end() ? found->second.lock() : nullptr;
}

}  // namespace tessel
