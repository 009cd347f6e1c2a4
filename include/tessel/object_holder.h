#pragma once

#include "tessel/object.h"

/// A Tessel object, or none. An owned one is released with the holder.
class TesselObjectHolder {
public:
    explicit TesselObjectHolder(TesselObject* object = nullptr, bool owned = true) noexcept
        : object_(object), owned_(owned) {}
    TesselObjectHolder(const TesselObjectHolder&) = delete;
    TesselObjectHolder& operator=(const TesselObjectHolder&) = delete;
    ~TesselObjectHolder() { Reset(); }

    /// Creates a message receiver under `parent`, in place of the object held.
    [[nodiscard]] ozra::result_t Attach(TesselObject& parent, uint32_t pid);
    /// Finishes the object's creation; `tessel::eNoObject` when empty.
    [[nodiscard]] ozra::result_t Close();
    /// Releases the object, owned or not; `sOk` when empty.
    ozra::result_t Release();
    void Reset(TesselObject* object = nullptr) noexcept;
    [[nodiscard]] TesselObject* Detach() noexcept;

    TesselObject* get() const noexcept { return object_; }
    TesselObject* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    TesselObject* object_;
    bool owned_;
};

/// Sets the pointer by which the object's message callback finds its owner.
[[nodiscard]] ozra::result_t TesselObjectSetProperty(TesselObject* object, void* context);
