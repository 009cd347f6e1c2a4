#pragma once

#include <map>
#include <memory>
#include <set>

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/ui_link/message_receiver.h"
#include "tessel/object_holder.h"
#include "tessel/task_manager.h"

namespace product {

/// Owns a Tessel object and hands its messages to handlers. A callback in flight shares the ownership, so the
/// owner calls `Close` in place of destroying it.
class BaseTesselMessageReceiverImpl : public ozra::ServiceLocatorHolder,
                                      public std::enable_shared_from_this<BaseTesselMessageReceiverImpl> {
public:
    /// Whether the handles that the receiver is given come from this process.
    enum class Caller { kOwnProcess, kOtherProcess };

    BaseTesselMessageReceiverImpl(ozra::IServiceLocator* locator, Caller caller);
    ~BaseTesselMessageReceiverImpl();

    /// Creates the own object. Its properties may be set before `AttachTesselObject` completes it. Both throw.
    void RegisterMessageCallback(uint32_t pid);
    void AttachTesselObject();
    void Close() noexcept OZRA_EXCLUDES(lock_);

    /// For the owner's calls, which cannot overlap its `Close`: that runs when the owner goes, and is the only other
    /// change of the own object.
    TesselObject* OwnObject() const noexcept OZRA_NO_THREAD_SAFETY_ANALYSIS { return own_.get(); }
    TesselTaskManager& TaskManager() const noexcept { return *taskManager_; }

    ozra::result_t AddMessageHandler(MessageRequest request, ITesselMessageHandler* handler, TesselObject* source);
    ozra::result_t AddTmMessageHandler(std::span<const MessageRequest> requests, ITesselMessageHandler* handler);
    ozra::result_t RemoveMessageHandler(uint32_t messageClass, ITesselMessageHandler* handler);
    ozra::result_t RemoveTmMessageHandler(std::span<const MessageRequest> requests, ITesselMessageHandler* handler);
    void RemoveAllMessageHandlers();

    /// Only the low word of a handle counts.
    static TesselObject* ObjectFromHandle(uint64_t handle) noexcept;
    ozra::result_t GetTesselObjectProperty(uint64_t handle, uint32_t* value);

private:
    struct Entry {
        TesselObject* source = nullptr;
        ozra::intrusive_ptr<ITesselMessageHandler> handler;
        bool isOnTm = false;
        bool decides = false;
    };
    using Table = std::map<uint32_t, Entry>;

    static ozra::result_t OZRA_CALL MessageCallback(TesselObject* object, uint32_t messageClass, uint32_t messageId,
                                                    int32_t sendPoint, uint32_t, uint32_t, void* parameter,
                                                    uint32_t size);
    /// For the two calls that make the own object, while the receiver is made: callbacks may read the object by then,
    /// but nothing else changes it.
    TesselObjectHolder& OwnWhileMade() noexcept OZRA_NO_THREAD_SAFETY_ANALYSIS { return own_; }
    /// Returns a Tessel code.
    ozra::result_t OnTesselMessage(uint32_t messageClass, uint32_t messageId, uint64_t sendPoint, cSerObj* parameter);
    /// Calls the handler outside the lock, and vouches for the send point meanwhile.
    ozra::result_t CallHandler(ITesselMessageHandler& handler, uint32_t messageClass, uint32_t messageId,
                               uint64_t sendPoint, ozra::bytes_t* blob, bool* decided) OZRA_EXCLUDES(lock_);
    /// The call itself, which may register and remove handlers.
    ozra::result_t Handle(ITesselMessageHandler& handler, uint32_t messageClass, uint32_t messageId, uint64_t sendPoint,
                          ozra::bytes_t* blob, bool* decided) const OZRA_EXCLUDES(lock_);

    template <class Register>
    ozra::result_t Add(std::span<const MessageRequest> requests, const Entry& pattern, Register registerAll);
    /// Says why not, if not.
    bool IsHandlerOf(uint32_t messageClass, const ITesselMessageHandler* handler) const OZRA_REQUIRES(lock_);
    ozra::vector_t<TesselMessageHandlerRecord> MakeRecords(std::span<const MessageRequest> requests) const
        OZRA_REQUIRES(lock_);

    const Caller caller_;
    ozra::sync::CriticalSection lock_;
    TesselObjectHolder own_ OZRA_GUARDED_BY(lock_);
    TesselTaskManager* taskManager_ = nullptr;
    Table handlers_ OZRA_GUARDED_BY(lock_);
    std::multiset<TesselObject*> senders_ OZRA_GUARDED_BY(lock_);  ///< Of the messages that are being handled.
};

/// The base of an object that answers `ITesselMessageReceiver`, which `Interfaces` must list.
template <class... Interfaces>
class MessageReceiverBase : public ozra::Implements<Interfaces...> {
public:
    using Receiver = BaseTesselMessageReceiverImpl;

    ozra::result_t OZRA_CALL AddOwnHandler(uint32_t flag, uint32_t messageClass, ITesselMessageHandler* handler) final {
        return receiver_->AddMessageHandler({flag, messageClass}, handler, receiver_->OwnObject());
    }
    ozra::result_t OZRA_CALL AddTaskManagerHandler(uint32_t flag, uint32_t messageClass,
                                                   ITesselMessageHandler* handler) final {
        return receiver_->AddMessageHandler({flag, messageClass}, handler, &receiver_->TaskManager());
    }
    ozra::result_t OZRA_CALL AddSourceHandler(uint32_t flag, uint32_t messageClass, uint64_t source,
                                              ITesselMessageHandler* handler) final {
        return receiver_->AddMessageHandler({flag, messageClass}, handler, Receiver::ObjectFromHandle(source));
    }
    ozra::result_t OZRA_CALL RemoveHandler(uint32_t messageClass, ITesselMessageHandler* handler) final {
        return receiver_->RemoveMessageHandler(messageClass, handler);
    }
    ozra::result_t OZRA_CALL GetObjectProperty(uint64_t object, uint32_t* value) final {
        return receiver_->GetTesselObjectProperty(object, value);
    }

protected:
    MessageReceiverBase(ozra::IServiceLocator* locator, Receiver::Caller caller)
        : receiver_(std::make_shared<Receiver>(locator, caller)) {}
    ~MessageReceiverBase() { receiver_->Close(); }

    const std::shared_ptr<Receiver> receiver_;
};

class TesselMessageReceiverObject : public MessageReceiverBase<ITesselMessageReceiver> {
public:
    static constexpr ozra::QueryForm kQueryForm = ozra::QueryForm::kCompare;

    explicit TesselMessageReceiverObject(ozra::IServiceLocator* locator)
        : MessageReceiverBase(locator, Receiver::Caller::kOwnProcess) {
        receiver_->RegisterMessageCallback(0);
        receiver_->AttachTesselObject();
    }
};

}  // namespace product
