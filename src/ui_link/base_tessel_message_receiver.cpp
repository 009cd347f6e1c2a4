#include "ui_link/base_tessel_message_receiver.h"

#include "platform/checks.h"
#include "tessel/callback_owner.h"
#include "tessel/serializer.h"

namespace product {
namespace {

using ozra::result_t;
using ozra::ResultFromTessel;
using ozra::trace::FormatAddress;
using ozra::trace::FormatHex;

bool Decides(MessageRequest request) noexcept {
    return request.flag == 0;
}

}  // namespace

// It counts as an object of the module, since a callback can keep it beyond the end of its owner.
BaseTesselMessageReceiverImpl::BaseTesselMessageReceiverImpl(ozra::IServiceLocator* locator, Caller caller)
    : ServiceLocatorHolder(locator), caller_(caller) {
    ozra::intrusive_ptr<ITesselObjectProvider> provider;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, provider));
    taskManager_ = SharedUtils::GetRequiredInterface(provider);
    ozra::ModuleObjectCounter::Raise();
}

BaseTesselMessageReceiverImpl::~BaseTesselMessageReceiverImpl() {
    ozra::ModuleObjectCounter::Lower();
}

void BaseTesselMessageReceiverImpl::RegisterMessageCallback(uint32_t pid) {
    TesselObjectHolder& own = OwnWhileMade();
    OZRA_CHECK_TESSEL(own.Attach(*taskManager_, pid));
    OZRA_CHECK(own);
    tessel::BindCallback(*own.get(), MessageCallback, shared_from_this());
}

void BaseTesselMessageReceiverImpl::AttachTesselObject() {
    TesselObjectHolder& own = OwnWhileMade();
    OZRA_CHECK_TESSEL(own.Close());
    taskManager_->RegisterForMessages(tessel::kLifetimeMessageClass, 0, own.get(), 0, 0, 0, 0);
}

// The handlers and the object are released outside the lock, for a host that waits there for callbacks in flight.
void BaseTesselMessageReceiverImpl::Close() noexcept {
    OZRA_TRACE(Tracer(), kDetail) << "~BaseTesselMessageReceiverImpl";
    TesselObjectHolder own;
    Table dropped;
    const ozra::sync::Hold lock(lock_);
    dropped.swap(handlers_);
    own.Reset(own_.Detach());
    tessel::UnbindCallback(own.get());
}

// The entries are made first, so that nothing can fail once the Tessel layer has accepted them.
template <class Register>
result_t BaseTesselMessageReceiverImpl::Add(std::span<const MessageRequest> requests, const Entry& pattern,
                                            Register registerAll) try {
    if (!pattern.handler) {
        return ozra::eInvalidArgument;
    }
    const ozra::sync::Hold lock(lock_);
    Table added;
    for (const MessageRequest request : requests) {
        if (handlers_.contains(request.messageClass)) {
            OZRA_TRACE(Tracer(), kError) << "Handler already registered for class " << request.messageClass;
            return ozra::eAlreadyExists;
        }
        added.emplace(request.messageClass, pattern).first->second.decides = Decides(request);
    }

    const result_t result = ResultFromTessel(registerAll());
    for (const MessageRequest request : requests) {
        if (ozra::Failed(result)) {
            OZRA_TRACE(Tracer(), kError) << "Failed to register message handler for class " << request.messageClass
                                         << ", rc " << FormatHex{result};
        } else {
            handlers_.insert(added.extract(request.messageClass));
            OZRA_TRACE(Tracer(), kFlow) << (pattern.isOnTm ? "Added tm" : "Added") << " message handler for class "
                                        << request.messageClass;
        }
    }
    return result;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

result_t BaseTesselMessageReceiverImpl::AddMessageHandler(MessageRequest request, ITesselMessageHandler* handler,
                                                          TesselObject* source) {
    return Add({&request, 1}, {source, handler, false}, [&]() OZRA_REQUIRES(lock_) {
        return own_->RegisterForMessages(request.messageClass, Decides(request), source, 0, 0, 0, 0);
    });
}

result_t BaseTesselMessageReceiverImpl::AddTmMessageHandler(std::span<const MessageRequest> requests,
                                                            ITesselMessageHandler* handler) {
    return Add(requests, {OwnObject(), handler, true}, [&]() OZRA_REQUIRES(lock_) {
        const auto records = MakeRecords(requests);
        return taskManager_->RegisterHandlers(records.data(), records.size());
    });
}

result_t BaseTesselMessageReceiverImpl::RemoveMessageHandler(uint32_t messageClass, ITesselMessageHandler* handler) {
    const ozra::sync::Hold lock(lock_);
    OZRA_TRACE(Tracer(), kFlow) << "Removing handler for class: " << FormatAddress{messageClass};
    if (!IsHandlerOf(messageClass, handler)) {
        return ozra::eNotFound;
    }
    const auto removed = handlers_.extract(messageClass);
    return ResultFromTessel(own_->UnregisterFromMessages(messageClass, removed.mapped().source));
}

result_t BaseTesselMessageReceiverImpl::RemoveTmMessageHandler(std::span<const MessageRequest> requests,
                                                               ITesselMessageHandler* handler) try {
    const ozra::sync::Hold lock(lock_);
    for (const MessageRequest request : requests) {
        OZRA_TRACE(Tracer(), kFlow) << "Removing tm handler for class: " << FormatAddress{request.messageClass};
        if (!IsHandlerOf(request.messageClass, handler)) {
            return ozra::eNotFound;
        }
    }
    const auto records = MakeRecords(requests);
    for (const MessageRequest request : requests) {
        handlers_.extract(request.messageClass);
    }
    return ResultFromTessel(taskManager_->UnregisterHandlers(records.data(), records.size()));
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

void BaseTesselMessageReceiverImpl::RemoveAllMessageHandlers() {
    const ozra::sync::Hold lock(lock_);
    OZRA_TRACE(Tracer(), kFlow) << "Remove all message handlers";
    const Table removed = std::exchange(handlers_, {});
    for (const auto& [messageClass, entry] : removed) {
        OZRA_TRACE(Tracer(), kFlow) << "Removing handler " << FormatAddress{messageClass}
                                    << ", is on tm: " << (entry.isOnTm ? "yes" : "no");
        (entry.isOnTm ? taskManager_ : own_.get())->UnregisterFromMessages(messageClass, entry.source);
    }
    if (own_) {
        taskManager_->UnregisterFromMessages(tessel::kLifetimeMessageClass, own_.get());
    }
}

TesselObject* BaseTesselMessageReceiverImpl::ObjectFromHandle(uint64_t handle) noexcept {
    return reinterpret_cast<TesselObject*>(static_cast<uintptr_t>(handle));  // NOLINT(performance-no-int-to-ptr)
}

// Reading the property is a call through the handle, so another process must not get to choose the address.
// The lock keeps a sender's message, and with it the sender, from ending meanwhile.
result_t BaseTesselMessageReceiverImpl::GetTesselObjectProperty(uint64_t handle, uint32_t* value) {
    TesselObject* object = ObjectFromHandle(handle);
    if (!object || !value) {
        return ozra::eInvalidArgument;
    }
    const ozra::sync::Hold lock(lock_);
    if (caller_ == Caller::kOtherProcess && object != own_.get() && object != taskManager_ &&
        !senders_.contains(object)) {
        return ozra::eInvalidArgument;
    }
    *value = object->GetWordProperty(tessel::property::kObjectWord);
    return ozra::sOk;
}

result_t BaseTesselMessageReceiverImpl::MessageCallback(TesselObject* object, uint32_t messageClass, uint32_t messageId,
                                                        int32_t sendPoint, uint32_t, uint32_t, void* parameter,
                                                        uint32_t size) {
    const auto self = std::static_pointer_cast<BaseTesselMessageReceiverImpl>(tessel::PinCallbackOwner(object));
    return self ? self->OnTesselMessage(messageClass, messageId, int64_t{sendPoint},
                                        tessel::ParameterRecord(parameter, size))
                : tessel::eNoObject;
}

result_t BaseTesselMessageReceiverImpl::OnTesselMessage(uint32_t messageClass, uint32_t messageId, uint64_t sendPoint,
                                                        cSerObj* parameter) {
    OZRA_TRACE(Tracer(), kFlow) << "Passing message class: " << FormatAddress{messageClass}
                                << ", id: " << FormatAddress{messageId} << ", sendPoint: " << FormatAddress{sendPoint}
                                << ", parameter: " << (parameter ? parameter->GetSerId() : 0);
    Entry entry;
    {
        const ozra::sync::Hold lock(lock_);
        if (const auto found = handlers_.find(messageClass); found != handlers_.end()) {
            entry = found->second;
        }
        if (messageClass == tessel::kLifetimeMessageClass && messageId == tessel::kReleaseMessageId) {
            OZRA_TRACE(Tracer(), kFlow) << "Cleanup handlers on bl release";
            RemoveAllMessageHandlers();
        }
    }
    if (!entry.handler) {
        OZRA_TRACE(Tracer(), kWarning) << "No handler found";
        return ozra::sOk;
    }

    ozra::bytes_t blob;
    if (parameter) {
        if (const result_t result = TesselSerializer::PutToBlobT(Tracer(), *parameter, &blob); ozra::Failed(result)) {
            return ozra::ResultToTessel(OZRA_TRACE_IF_FAILED(Tracer(), result));
        }
    }
    bool decided = false;
    const result_t result = CallHandler(*entry.handler, messageClass, messageId, sendPoint, &blob, &decided);
    if (parameter) {
        static_cast<void>(TesselSerializer::GetFromBlob(Tracer(), *parameter, blob));
    }

    OZRA_TRACE(Tracer(), kFlow) << "Result is " << FormatHex{result} << ", is decided " << (decided ? "yes" : "no");
    if (ozra::Failed(result)) {
        OZRA_TRACE(Tracer(), kError) << "Failed to " << (entry.decides ? "decide" : "process message") << ", rc "
                                     << FormatHex{result};
        return ozra::ResultToTessel(result);
    }
    return decided ? tessel::sDecided : ozra::sOk;
}

result_t BaseTesselMessageReceiverImpl::CallHandler(ITesselMessageHandler& handler, uint32_t messageClass,
                                                    uint32_t messageId, uint64_t sendPoint, ozra::bytes_t* blob,
                                                    bool* decided) {
    decltype(senders_)::iterator sender;
    try {
        const ozra::sync::Hold lock(lock_);
        sender = senders_.insert(ObjectFromHandle(sendPoint));
    } catch (const std::bad_alloc&) {
        return ozra::eOutOfMemory;
    }
    const ozra::ScopeExitCall forget([&] {
        const ozra::sync::Hold lock(lock_);
        senders_.erase(sender);
    });
    return Handle(handler, messageClass, messageId, sendPoint, blob, decided);
}

result_t BaseTesselMessageReceiverImpl::Handle(ITesselMessageHandler& handler, uint32_t messageClass,
                                               uint32_t messageId, uint64_t sendPoint, ozra::bytes_t* blob,
                                               bool* decided) const {
    return handler.Handle(messageClass, messageId, sendPoint, blob, decided);
}

bool BaseTesselMessageReceiverImpl::IsHandlerOf(uint32_t messageClass, const ITesselMessageHandler* handler) const {
    const auto found = handlers_.find(messageClass);
    if (found == handlers_.end()) {
        OZRA_TRACE(Tracer(), kWarning) << "Handler for class " << messageClass << " not registered";
        return false;
    }
    if (found->second.handler.get() != handler) {
        OZRA_TRACE(Tracer(), kWarning) << "Handler callback for class " << messageClass << " not match";
        return false;
    }
    return true;
}

ozra::vector_t<TesselMessageHandlerRecord> BaseTesselMessageReceiverImpl::MakeRecords(
    std::span<const MessageRequest> requests) const {
    ozra::vector_t<TesselMessageHandlerRecord> records;
    for (const MessageRequest request : requests) {
        records.push_back({own_.get(), Decides(request), request.messageClass});
    }
    return records;
}

}  // namespace product
