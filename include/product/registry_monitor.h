#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"

namespace registry_monitor {

/// What to call when a key changes. Two plain words, so that it can cross the edge between modules.
///
/// `context` must stay valid until the observer is deleted. A failure is traced and the key stays watched.
struct ObserverHandler {
    ozra::result_t(OZRA_CALL* function)(void* context) = nullptr;
    void* context = nullptr;

    /// Calls `(object->*kMethod)()`. An exception passes to the monitor, so this is for one of the same module.
    template <auto kMethod, class T>
    static ObserverHandler Of(T* object) noexcept {
        return {[](void* context) {
                    (static_cast<T*>(context)->*kMethod)();
                    return ozra::sOk;
                },
                object};
    }
};

/// The bits of `ObserverSettings::notifyFilter`.
namespace notify_filter {
inline constexpr uint32_t kSubKeyNames = 2;
inline constexpr uint32_t kValues = 4;
inline constexpr uint32_t kSubTree = 8;
}  // namespace notify_filter

enum class KeyOperationMode : uint32_t {
    kCreate = 0,       ///< A missing key is created.
    kOpen = 1,         ///< The key must exist.
    kNonExistent = 2,  ///< The key may come and go; the handler also runs when it is created and when it is deleted.
};

struct ObserverSettings {
    ozra::string_t path;  ///< A root name in upper case, long or short, then a backslash and the sub-key.
    ObserverHandler handler;
    uint32_t notifyFilter = 0;
    KeyOperationMode mode = KeyOperationMode::kCreate;
};
static_assert(sizeof(ObserverSettings) == 48 && offsetof(ObserverSettings, notifyFilter) == 40);

/// Watches registry keys and runs their handlers, one at a time, on a thread of its own. Any thread may call.
struct IRegistryMonitor : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xfbba7c9b;

    /// Ends the thread and, unless called by a handler, waits for it. No handler starts afterwards.
    virtual ozra::result_t OZRA_CALL Shutdown() = 0;

    /// Every change made after this returns is reported, though several may share one call. `id` may be null, and
    /// is never given 0. The 63rd observer gets `eOutOfSpace`, and any after `Shutdown` gets `eInvalidState`.
    virtual ozra::result_t OZRA_CALL AddObserver(const ObserverSettings& settings, uint32_t* id) = 0;

    /// Afterwards the handler is not called again and, unless it is the caller, is not running. `eOutOfRange` for an
    /// unknown id, which includes an observer that was dropped because its key could no longer be watched.
    virtual ozra::result_t OZRA_CALL DeleteObserverAndWait(const uint32_t& id) = 0;
};

struct IRegistryMonitorFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xaeb4490a;

    virtual ozra::result_t OZRA_CALL CreateRegistryMonitor(IRegistryMonitor** monitor) = 0;
};

}  // namespace registry_monitor
