#pragma once

#include "ozra/serialization/descriptor.h"
#include "tessel/object.h"

class TesselString;

namespace tessel {

inline constexpr uint32_t kFunctionKind = 38;
inline constexpr uint32_t kBinaryFormat = 3;

/// The text functions that the root hands out. A text of size 0 ends at its terminator.
struct SetStringFunction {
    static constexpr uint32_t kId = 0x0a02700b;
    using Type = ozra::result_t(OZRA_CALL*)(TesselString* string, uint32_t start, uint32_t count, const void* text,
                                            uint32_t size, CodePage codePage);
};
/// Leaves the size of the converted text in `*needed`; `eBufferTooSmall` when `capacity` is less.
struct ConvertTextFunction {
    static constexpr uint32_t kId = 0x10a92e27;
    using Type = ozra::result_t(OZRA_CALL*)(void* target, uint32_t capacity, CodePage targetCodePage, const void* text,
                                            uint32_t size, CodePage codePage, uint32_t flags, uint32_t* needed);
};
/// Succeeds for equal texts. `*difference`, which is optional, becomes 0 for them.
struct CompareStringFunction {
    static constexpr uint32_t kId = 0xcb15477b;
    using Type = ozra::result_t(OZRA_CALL*)(const TesselString* string, uint32_t start, uint32_t count,
                                            const void* text, uint32_t size, CodePage codePage, uint32_t flags,
                                            uint32_t* difference);
};

}  // namespace tessel

/// The host's one root object: the heap, the registry of record types and the serializer.
struct TesselRoot : TesselObject {
    TESSEL_OWN_RESERVED_SLOTS(2, 13)
    virtual ozra::result_t OZRA_CALL CreateFunction(void** function, uint32_t kind, uint32_t id, uint32_t reserved) = 0;
    TESSEL_OWN_RESERVED_SLOTS(15, 28)
    /// Stores null for a type that is not registered.
    virtual ozra::result_t OZRA_CALL FindType(const ozra::SerObjDescriptor** descriptor, ozra::serid_t serId) = 0;
    virtual ozra::result_t OZRA_CALL CreateRecord(cSerObj** record, ozra::serid_t serId) = 0;
    /// Destroys a record that the root made.
    virtual ozra::result_t OZRA_CALL FreeRecord(cSerObj* record) = 0;
    /// Creates the target when `*target` is null.
    virtual ozra::result_t OZRA_CALL CopyRecord(cSerObj** target, const cSerObj* source) = 0;
    /// With a null buffer it only gives the size.
    virtual ozra::result_t OZRA_CALL Serialize(const cSerObj* record, ozra::serid_t serId, void* buffer,
                                               uint32_t capacity, uint32_t* size, uint32_t format) = 0;
    /// Creates the record when `*record` is null.
    virtual ozra::result_t OZRA_CALL Deserialize(cSerObj** record, const void* bytes, uint32_t size,
                                                 uint32_t reserved) = 0;

    // Each binary has its own pointer to the root. Whatever needs it answers `eNotInitialized` while it is null.

    static TesselRoot* Get() noexcept;
    static void Set(TesselRoot* root) noexcept;
    /// While there is no root, takes that of the locator's `ITesselRootProvider`, if there is one.
    static void Connect(ozra::IServiceLocator* locator) noexcept;

    /// Frees a record that the root made, if any, and clears the pointer.
    static void FreeBlock(cSerObj** record) noexcept;
    /// The root's clock, as `GetTime`.
    [[nodiscard]] static ozra::result_t CurrentTime(uint64_t* time);
};

/// The host keeps the root alive while the module is loaded.
struct ITesselRootProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x7e55e107;

    virtual ozra::result_t OZRA_CALL GetRoot(TesselRoot** root) = 0;
};

/// The root's heap.
struct TesselHeap {
    [[nodiscard]] static ozra::result_t Allocate(void** block, uint32_t size);
    /// Leaves `*block`, which may be null, as it was on failure.
    [[nodiscard]] static ozra::result_t Reallocate(void** block, uint32_t size);
    static void Free(void* block) noexcept;
};
