#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/core/allocator.h"
#include "tessel/record.h"

namespace host {

/// A message that was sent through any Tessel object. `DeliverRecord` counts as a message of class 0.
struct TesselMessage {
    uint32_t messageClass;
    uint32_t messageId;
    ozra::serid_t serId;     ///< Of the parameter; 0 unless that is a record.
    TesselRecordPtr record;  ///< A copy of the parameter, if its type is registered with the root.

    /// Throws unless the copy is there and of this kind.
    template <class T>
    const T& As() const {
        const T* typed = record_cast<T>(record.get());
        OZRA_CHECK(typed);
        return *typed;
    }
};

/// What all Tessel objects of the host share: the heap, their properties, and the routes of their messages.
class TesselObjectSpace {
public:
    /// Sees the live parameter before any receiver does. A failure becomes the result of the send.
    using MessageObserver = std::function<ozra::result_t(uint32_t messageClass, uint32_t messageId, void* parameter)>;

    /// A registration for messages: the receiver's callback gets those of the class that the sender sends.
    struct Route {
        TesselObject* sender;
        uint32_t messageClass;
        TesselObject* receiver;
        bool operator==(const Route&) const = default;
    };
    /// A registration made (`added`) or removed through an object's operations. `idOrFlags` is what a registration
    /// named besides the class (the message id, or a handler's flags), which the host does not route by; 0 for a
    /// removal.
    struct RouteChange {
        bool added;
        Route route;
        uint32_t idOrFlags = 0;
    };

    Allocator& heap() noexcept { return *heap_; }
    std::vector<TesselMessage> TakeMessages();
    void ObserveMessages(MessageObserver observer);
    /// The objects that were created and not yet released.
    std::vector<TesselObject*> LiveObjects() const;
    /// The pid that `CreateChild` was given for the live object; 0 for an object that was made otherwise.
    uint32_t CreationPid(TesselObject* object) const;
    size_t RouteCount() const;
    /// The registrations made and removed since the last call, in order. Those that end with the release of one
    /// of their objects are not among them.
    std::vector<RouteChange> TakeRouteChanges();
    /// Makes reading or writing a property fail from now on.
    void BreakProperty(uint32_t id);

    /// Stands in for the clock when it is set.
    std::function<uint64_t()> clock;
    /// When it is set, what a registration (`adding`) or a removal of a route answers first; a failure changes
    /// nothing.
    std::function<ozra::result_t(uint32_t messageClass, bool adding)> routeAnswer;

    // The system table's operations, for `object`.
    TesselObject* CreateReceiver(uint32_t pid);
    TesselStringObject* CreateString();
    ozra::result_t Release(TesselObject* object);
    ozra::result_t GetProperty(TesselObject* object, uint32_t id, std::string* value) const;
    ozra::result_t SetProperty(TesselObject* object, uint32_t id, std::string value);
    ozra::result_t AddRoute(TesselObject* object, uint32_t messageClass, TesselObject* other, uint32_t idOrFlags);
    ozra::result_t RemoveRoute(TesselObject* object, uint32_t messageClass, TesselObject* other);
    ozra::result_t Send(TesselObject* object, uint32_t messageClass, uint32_t messageId, uint32_t context,
                        void* parameter, uint32_t size);
    ozra::result_t Reallocate(void** block, void* old, uint32_t size);
    uint64_t Time() const;

private:
    template <class T>
    T* Create();
    Route RouteBetween(TesselObject* object, uint32_t messageClass, TesselObject* other) const;
    ozra::result_t Record(uint32_t messageClass, uint32_t messageId, void* parameter, uint32_t size);

    ozra::intrusive_ptr<Allocator> heap_ = ozra::MakeObject<Allocator>();
    mutable std::mutex mutex_;
    std::map<TesselObject*, std::shared_ptr<TesselObject>> objects_;
    std::map<TesselObject*, uint32_t> creationPids_;
    std::map<TesselObject*, std::map<uint32_t, std::string>> properties_;
    std::vector<uint32_t> brokenProperties_;
    std::vector<Route> routes_;
    std::vector<RouteChange> routeChanges_;
    std::vector<TesselMessage> messages_;
    MessageObserver observer_;
};

}  // namespace host
