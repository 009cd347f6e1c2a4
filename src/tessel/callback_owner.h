#pragma once

// A message callback runs on the host's threads and can start while its owner is going away, so it must not follow
// the object's context pointer blindly. It pins the owner through here instead.

#include <memory>

#include "tessel/object.h"

namespace tessel {

/// Makes `owner` the context of `object`, and `callback` its message callback. Throws on failure.
/// Undo it with `UnbindCallback` in either case.
void BindCallback(TesselObject& object, MessageCallback callback, const std::shared_ptr<void>& owner);
/// Callbacks that start from now on find no owner.
void UnbindCallback(TesselObject* object) noexcept;

/// Null when the object has no owner, or no longer has one.
std::shared_ptr<void> PinCallbackOwner(TesselObject* object) noexcept;

/// The parameter of a message as a record, or null.
inline cSerObj* ParameterRecord(void* parameter, uint32_t size) noexcept {
    return size == kRecordParameter ? static_cast<cSerObj*>(parameter) : nullptr;
}

}  // namespace tessel
