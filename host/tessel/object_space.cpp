#include "host/tessel/object_space.h"

#include <cstring>

#include "host/tessel/object_impl.h"
#include "host/tessel/text.h"
#include "platform/datetime.h"

namespace host {
namespace {

using tessel::CodePage;

class StringObject final : public TesselObjectImpl<TesselStringObject> {
public:
    using TesselObjectImpl::TesselObjectImpl;

    ozra::result_t OZRA_CALL Export(uint32_t* written, uint32_t, void* buffer, uint32_t size, CodePage codePage,
                                    uint32_t) override {
        return CopyOut(EncodeText(text_ + u'\0', codePage), buffer, size, written);
    }
    ozra::result_t OZRA_CALL Import(uint32_t*, const void* text, uint32_t size, CodePage codePage, uint32_t) override {
        text_ = DecodeText(text, size, codePage);
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL GetExportSize(uint32_t* size, uint32_t, CodePage codePage, uint32_t) override {
        *size = text_.empty() ? 0 : EncodeText(text_ + u'\0', codePage).size();
        return ozra::sOk;
    }

private:
    std::u16string text_;
};

}  // namespace

std::vector<TesselMessage> TesselObjectSpace::TakeMessages() {
    const std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

void TesselObjectSpace::ObserveMessages(MessageObserver observer) {
    const std::lock_guard lock(mutex_);
    observer_.swap(observer);
}

std::vector<TesselObject*> TesselObjectSpace::LiveObjects() const {
    const std::lock_guard lock(mutex_);
    std::vector<TesselObject*> live;
    for (const auto& entry : objects_) {
        live.push_back(entry.first);
    }
    return live;
}

uint32_t TesselObjectSpace::CreationPid(TesselObject* object) const {
    const std::lock_guard lock(mutex_);
    const auto found = creationPids_.find(object);
    return found != creationPids_.end() ? found->second : 0;
}

size_t TesselObjectSpace::RouteCount() const {
    const std::lock_guard lock(mutex_);
    return routes_.size();
}

std::vector<TesselObjectSpace::RouteChange> TesselObjectSpace::TakeRouteChanges() {
    const std::lock_guard lock(mutex_);
    return std::exchange(routeChanges_, {});
}

void TesselObjectSpace::BreakProperty(uint32_t id) {
    const std::lock_guard lock(mutex_);
    brokenProperties_.push_back(id);
}

template <class T>
T* TesselObjectSpace::Create() {
    const auto object = std::make_shared<T>(*this);
    const std::lock_guard lock(mutex_);
    objects_[object.get()] = object;
    return object.get();
}

TesselObject* TesselObjectSpace::CreateReceiver(uint32_t pid) {
    TesselObject* object = Create<TesselObjectImpl<TesselObject>>();
    const std::lock_guard lock(mutex_);
    creationPids_[object] = pid;
    return object;
}

TesselStringObject* TesselObjectSpace::CreateString() {
    return Create<StringObject>();
}

ozra::result_t TesselObjectSpace::Release(TesselObject* object) {
    const std::lock_guard lock(mutex_);
    if (objects_.erase(object) == 0) {
        return tessel::eNoObject;
    }
    creationPids_.erase(object);
    properties_.erase(object);
    std::erase_if(routes_, [object](const Route& route) { return route.sender == object || route.receiver == object; });
    return ozra::sOk;
}

ozra::result_t TesselObjectSpace::GetProperty(TesselObject* object, uint32_t id, std::string* value) const {
    const std::lock_guard lock(mutex_);
    const auto found = properties_.find(object);
    if (found == properties_.end() || !found->second.contains(id) || std::ranges::count(brokenProperties_, id) != 0) {
        return ozra::ePropertyNotFound;
    }
    *value = found->second.at(id);
    return ozra::sOk;
}

ozra::result_t TesselObjectSpace::SetProperty(TesselObject* object, uint32_t id, std::string value) {
    const std::lock_guard lock(mutex_);
    if (std::ranges::count(brokenProperties_, id) != 0) {
        return ozra::ePropertyNotFound;
    }
    properties_[object][id] = std::move(value);
    return ozra::sOk;
}

// A registration may be made through either end. The receiver is the one that has a callback.
TesselObjectSpace::Route TesselObjectSpace::RouteBetween(TesselObject* object, uint32_t messageClass,
                                                         TesselObject* other) const {
    return object->GetPointerProperty(tessel::property::kMessageCallback) ? Route{other, messageClass, object}
                                                                          : Route{object, messageClass, other};
}

ozra::result_t TesselObjectSpace::AddRoute(TesselObject* object, uint32_t messageClass, TesselObject* other,
                                           uint32_t idOrFlags) {
    OZRA_RETURN_IF_FAILED(routeAnswer ? routeAnswer(messageClass, true) : ozra::sOk);
    const Route route = RouteBetween(object, messageClass, other);
    const std::lock_guard lock(mutex_);
    if (!route.sender || !objects_.contains(route.receiver)) {
        return ozra::eInvalidArgument;
    }
    if (std::ranges::count(routes_, route) == 0) {
        routes_.push_back(route);
    }
    routeChanges_.push_back({true, route, idOrFlags});
    return ozra::sOk;
}

ozra::result_t TesselObjectSpace::RemoveRoute(TesselObject* object, uint32_t messageClass, TesselObject* other) {
    OZRA_RETURN_IF_FAILED(routeAnswer ? routeAnswer(messageClass, false) : ozra::sOk);
    const Route route = RouteBetween(object, messageClass, other);
    const std::lock_guard lock(mutex_);
    if (std::erase(routes_, route) == 0) {
        return ozra::eTesselNotFound;
    }
    routeChanges_.push_back({false, route});
    return ozra::sOk;
}

ozra::result_t TesselObjectSpace::Record(uint32_t messageClass, uint32_t messageId, void* parameter, uint32_t size) {
    TesselMessage message{messageClass, messageId, 0, {}};
    if (const auto* record = static_cast<const cSerObj*>(parameter); record && size == tessel::kRecordParameter) {
        message.serId = record->GetSerId();
        const ozra::result_t copied = message.record.CopyFrom(*record);
        OZRA_RETURN_IF_FAILED(copied == ozra::eTesselNotFound ? ozra::sOk : copied);
    }
    std::unique_lock lock(mutex_);
    messages_.push_back(std::move(message));
    const MessageObserver observer = observer_;
    lock.unlock();
    return observer ? observer(messageClass, messageId, parameter) : ozra::sOk;
}

// Receivers run outside the lock. One that is released meanwhile stays in memory until its callback returns.
ozra::result_t TesselObjectSpace::Send(TesselObject* object, uint32_t messageClass, uint32_t messageId,
                                       uint32_t context, void* parameter, uint32_t size) {
    OZRA_RETURN_IF_FAILED(Record(messageClass, messageId, parameter, size));
    std::vector<std::shared_ptr<TesselObject>> receivers;
    std::unique_lock lock(mutex_);
    for (const Route& route : routes_) {
        if (route.sender == object && route.messageClass == messageClass) {
            receivers.push_back(objects_.at(route.receiver));
        }
    }
    lock.unlock();

    ozra::result_t outcome = ozra::sOk;
    for (const auto& receiver : receivers) {
        if (void* callback = receiver->GetPointerProperty(tessel::property::kMessageCallback)) {
            const ozra::result_t result = reinterpret_cast<tessel::MessageCallback>(callback)(
                receiver.get(), messageClass, messageId, reinterpret_cast<intptr_t>(object), context, 0, parameter,
                size);
            outcome = outcome == ozra::sOk ? result : outcome;
        }
    }
    return outcome;
}

ozra::result_t TesselObjectSpace::Reallocate(void** block, void* old, uint32_t size) {
    void* fresh = heap_->Allocate(size);
    if (!fresh) {
        return ozra::eOutOfMemory;
    }
    if (old) {
        std::memcpy(fresh, old, std::min<size_t>(size, heap_->BlockSize(old)));
        heap_->Free(old);
    }
    *block = fresh;
    return ozra::sOk;
}

uint64_t TesselObjectSpace::Time() const {
    if (clock) {
        return clock();
    }
    return ozra::datetime::FileTimeToTesselTime(ozra::datetime::Now());
}

}  // namespace host
