#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"

/// Stands between a host's event source and an object that listens to it, so that the source's reference does not
/// keep that object alive, and a late event does not reach it when it is gone.
template <class Events, class Target>
class EventForwarder : public ozra::Implements<Events> {
public:
    EventForwarder(ozra::ITracer* tracer, Target& target) noexcept : tracer_(tracer), target_(&target) {}

    /// Waits for an event that is being delivered. Later ones answer `sFalse`.
    void Detach() noexcept OZRA_EXCLUDES(lock_) {
        const ozra::sync::Hold lock(lock_);
        target_ = nullptr;
    }

protected:
    /// Returns the result of `deliver(target)`, or the code of its exception.
    template <class Deliver>
    ozra::result_t Forward(Deliver deliver) noexcept OZRA_EXCLUDES(lock_) try {
        const ozra::sync::Hold lock(lock_);
        return target_ ? deliver(*target_) : ozra::sFalse;
    } catch (...) {
        return ozra::ManageException(tracer_.get());
    }

private:
    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    ozra::sync::CriticalSection lock_;
    Target* target_ OZRA_GUARDED_BY(lock_);
};

/// Gets the source from the locator and subscribes the forwarder, which is detached if that fails.
template <class Source, class Forwarder>
[[nodiscard]] ozra::result_t SubscribeForwarder(ozra::IServiceLocator* locator, ozra::intrusive_ptr<Source>& source,
                                                Forwarder& forwarder) {
    ozra::ScopeExitCall detach([&] { forwarder.Detach(); });
    OZRA_RETURN_IF_FAILED(ozra::QueryService(locator, source));
    OZRA_RETURN_IF_FAILED(source->Subscribe(&forwarder));
    detach.Dismiss();
    return ozra::sOk;
}
