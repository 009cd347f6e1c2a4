#pragma once

#include "ozra/storage.h"
#include "ozra/types/guid.h"

namespace product::xdr::sensor_id {

/// The id under which detection-and-response reporting knows this computer. It is the first of: the host's unique
/// id where that is switched on, a Hyper-V guest's id, the firmware's UUID, a digest of machine SID and DNS name.
struct ISensorIdProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa0ca1edd;

    /// Computed on every call, from any thread. Leaves `id` untouched on failure.
    virtual ozra::result_t OZRA_CALL GetSensorId(ozra::guid_t* id) = 0;
};

struct ISensorIdProvider2 : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x52fcf222;

    virtual ozra::result_t OZRA_CALL GetSensorId(ozra::guid_t* id) = 0;
};

/// Implemented by the host.
struct IVirtualMachineTypeProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x50ce391a;
    static constexpr int32_t kHyperV = 4;

    virtual ozra::result_t OZRA_CALL GetVmType(int32_t* type) = 0;
};

/// Implemented by the host.
struct IUniqueIdProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xd7cf7555;

    OZRA_RESERVED_SLOTS(3, 3)
    virtual ozra::result_t OZRA_CALL GetUniqueId(ozra::guid_t* id) = 0;
};

/// The storages of one version of the product. Implemented by the host.
struct IUpgradeStore : ozra::IObject {
    OZRA_RESERVED_SLOTS(3, 5)
    virtual ozra::result_t OZRA_CALL OpenStorage(const ozra::wstring_t& name, ozra::IKeyValueStorage** storage) = 0;
};

struct ISensorIdUpgrader : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x2d08d87c;

    /// These two succeed and do nothing.
    virtual ozra::result_t OZRA_CALL Reserved3() = 0;
    virtual ozra::result_t OZRA_CALL Reserved4(uint32_t first, uint32_t second, uint32_t third) = 0;
    /// Copies the provider's stored values into the new store, in place of its sub-storages. Succeeds without a
    /// change when the old store has none. A failure may leave a part of the copy.
    virtual ozra::result_t OZRA_CALL Upgrade(IUpgradeStore* oldStore, IUpgradeStore* newStore) = 0;
};

}  // namespace product::xdr::sensor_id
