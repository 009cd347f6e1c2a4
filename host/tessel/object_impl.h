#pragma once

#include <span>

#include "host/tessel/object_space.h"
#include "host/tessel/text.h"

namespace host {

/// Gives a kind of Tessel object its system table.
template <class Kind>
class TesselObjectImpl : public Kind {
public:
    using result_t = ozra::result_t;

    explicit TesselObjectImpl(TesselObjectSpace& space) : space_(space) {}

    /// A smaller buffer gets the low bytes of a number.
    result_t OZRA_CALL GetProperty(uint32_t* written, uint32_t id, void* buffer, uint32_t size) override {
        std::string value;
        OZRA_RETURN_IF_FAILED(space_.GetProperty(this, id, &value));
        return CopyOut(value.substr(0, size), buffer, size, written);
    }
    result_t OZRA_CALL SetProperty(uint32_t*, uint32_t id, const void* buffer, uint32_t size) override {
        return space_.SetProperty(this, id, std::string(static_cast<const char*>(buffer), size));
    }
    uint32_t OZRA_CALL GetWordProperty(uint32_t id) override { return GetOrZero<uint32_t>(id); }
    void* OZRA_CALL GetPointerProperty(uint32_t id) override { return GetOrZero<void*>(id); }
    result_t OZRA_CALL SetPointerProperty(uint32_t id, void* value) override {
        return SetProperty(nullptr, id, &value, sizeof(value));
    }
    result_t OZRA_CALL GetTextProperty(uint32_t* needed, uint32_t id, void* buffer, uint32_t size,
                                       tessel::CodePage) override {
        std::string value;
        OZRA_RETURN_IF_FAILED(space_.GetProperty(this, id, &value));
        return CopyOut(value + '\0', buffer, size, needed);
    }

    result_t OZRA_CALL CreateChild(TesselObject** child, uint32_t kind, uint32_t pid, uint32_t) override {
        *child = kind == tessel::kReceiverKind ? space_.CreateReceiver(pid) : nullptr;
        return *child ? ozra::sOk : ozra::eNotImplemented;
    }
    result_t OZRA_CALL CreateString(TesselStringObject** string, uint32_t kind, uint32_t, uint32_t) override {
        *string = kind == tessel::kStringKind ? space_.CreateString() : nullptr;
        return *string ? ozra::sOk : ozra::eNotImplemented;
    }
    result_t OZRA_CALL FinishCreation() override { return ozra::sOk; }
    result_t OZRA_CALL ReleaseObject() override { return space_.Release(this); }

    result_t OZRA_CALL SendMessage(uint32_t messageClass, uint32_t messageId, uint32_t context, void* parameter,
                                   uint32_t size) override {
        return space_.Send(this, messageClass, messageId, context, parameter, size);
    }
    result_t OZRA_CALL DeliverRecord(uint32_t reserved, uint32_t id, cSerObj* record) override {
        return space_.Send(this, reserved, id, 0, record, tessel::kRecordParameter);
    }
    result_t OZRA_CALL RegisterForMessages(uint32_t messageClass, uint32_t idOrFlags, TesselObject* other, uint32_t,
                                           uint32_t, uint32_t, uint32_t) override {
        return space_.AddRoute(this, messageClass, other, idOrFlags);
    }
    result_t OZRA_CALL UnregisterFromMessages(uint32_t messageClass, TesselObject* other) override {
        return space_.RemoveRoute(this, messageClass, other);
    }
    result_t OZRA_CALL RegisterHandlers(const TesselMessageHandlerRecord* records, uint32_t count) override {
        return ForEach({records, count}, [this](const TesselMessageHandlerRecord& record) {
            return space_.AddRoute(this, record.messageClass, record.receiver, record.flags);
        });
    }
    result_t OZRA_CALL UnregisterHandlers(const TesselMessageHandlerRecord* records, uint32_t count) override {
        return ForEach({records, count}, [this](const TesselMessageHandlerRecord& record) {
            return space_.RemoveRoute(this, record.messageClass, record.receiver);
        });
    }

    result_t OZRA_CALL AllocateBlock(void** block, uint32_t size) override {
        return space_.Reallocate(block, nullptr, size);
    }
    result_t OZRA_CALL ReallocateBlock(void** block, void* old, uint32_t size) override {
        return space_.Reallocate(block, old, size);
    }
    result_t OZRA_CALL FreeHeapBlock(void* block) override {
        space_.heap().Free(block);
        return ozra::sOk;
    }
    uint64_t OZRA_CALL GetTime() override { return space_.Time(); }

private:
    template <class T>
    T GetOrZero(uint32_t id) {
        T value{};
        GetProperty(nullptr, id, &value, sizeof(value));
        return value;
    }
    static result_t ForEach(std::span<const TesselMessageHandlerRecord> records, const auto& change) {
        for (const TesselMessageHandlerRecord& record : records) {
            OZRA_RETURN_IF_FAILED(change(record));
        }
        return ozra::sOk;
    }

    TesselObjectSpace& space_;
};

}  // namespace host
