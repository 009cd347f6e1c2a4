/*
 * Holds one Tessel object and, when it owns it, releases it on replacement. Attach lets the old
 * object go first, so a failed creation does not bring it back.
 */
#include "tessel/object_holder.h"

#include <utility>

ozra::result_t TesselObjectHolder::Attach(TesselObject& parent, uint32_t pid) {
    Reset();
    return parent.CreateChild(&object_, tessel::kReceiverKind, pid, 0);
}

ozra::result_t TesselObjectHolder::Close() {
    return object_ ? object_->FinishCreation() : tessel::eNoObject;
}

ozra::result_t TesselObjectHolder::Release() {
    // Detach empties the holder first, so a failed release is not tried again.
    return object_ ? Detach()->ReleaseObject() : ozra::sOk;
}

void TesselObjectHolder::Reset(TesselObject* object) noexcept {
    // Resetting to the object already held must not release it.
    if (owned_ && object != object_) {
        Release();
    }
    object_ = object;
}

TesselObject* TesselObjectHolder::Detach() noexcept {
    return std::exchange(object_, nullptr);
}

ozra::result_t TesselObjectSetProperty(TesselObject* object, void* context) {
    return object ? object->SetPointerProperty(tessel::property::kContext, context) : ozra::eInvalidArgument;
}
