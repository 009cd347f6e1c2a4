#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "ozra/object/object.h"

namespace host {

/// A locator in which any service can be replaced or withheld. A service that it lacks gives `eNotFound`.
class Locator : public ozra::Implements<ozra::IServiceLocator> {
public:
    /// Stores a referenced interface for `iid`. Runs outside the locator's lock, so it may ask for other services.
    using Provider = std::function<ozra::result_t(ozra::iid_t iid, void** out)>;

    ozra::result_t OZRA_CALL GetInterface(ozra::iid_t iid, uint32_t pid, void** out) override;

    /// Replaces any service that was registered under the same ids.
    void Register(ozra::iid_t iid, uint32_t pid, Provider provider);

    /// Serves `object` under each of the interface ids that it implements.
    template <class T>
    void Serve(const ozra::intrusive_ptr<T>& object, uint32_t pid = 0) {
        for (const ozra::iid_t iid : T::InterfaceIds()) {
            Register(iid, pid,
                     [object](ozra::iid_t wanted, void** out) { return object->QueryInterface(wanted, out); });
        }
    }

    /// Answers `eNotFound` for every instance of the interface until it is restored.
    void Withhold(ozra::iid_t iid);
    void Restore(ozra::iid_t iid);

    /// The interfaces that were asked for since the last call.
    std::set<ozra::iid_t> TakeRequests();
    /// Lets go of every service, since many of them hold the locator in turn.
    void Clear();

private:
    std::mutex mutex_;
    std::map<std::pair<ozra::iid_t, uint32_t>, Provider> providers_;
    std::set<ozra::iid_t> withheld_;
    std::set<ozra::iid_t> requests_;
};

}  // namespace host
