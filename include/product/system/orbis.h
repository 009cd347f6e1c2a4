#pragma once

// The cloud reputation service.

#include "ozra/types/vector.h"
#include "product/subscription.h"

namespace product {

/// Changes how the product reaches the cloud. Implemented by the host.
struct IOrbisNetworkSwitcher : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x21c6453e;

    virtual ozra::result_t OZRA_CALL Execute() = 0;
    virtual ozra::result_t OZRA_CALL ExecuteWithArgument(uint32_t value) = 0;
};

/// The same for a client that must be authorized first; a refusal gives `eProhibited`.
struct IOrbisNetworkSwitcherAuth : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x21f27395;

    virtual ozra::result_t OZRA_CALL Execute(void* token) = 0;
    virtual ozra::result_t OZRA_CALL ExecuteWithArgument(void* token, uint32_t value) = 0;
};

namespace app_ctrl {

#pragma pack(push, 1)
struct OrbisItem {
    uint16_t value = 0;
    uint8_t extra = 0;
};
#pragma pack(pop)
static_assert(sizeof(OrbisItem) == 3);

/// What the cloud knows of a module. The meanings are the cloud component's.
struct OrbisModuleInfo {
    static constexpr uint32_t kLastStatus = 3;
    static constexpr uint32_t kUnknownStatus = 255;
    static constexpr uint32_t kLastKind = 3;
    static constexpr uint32_t kUnknownKind = 0;

    struct Details {
        uint32_t value = 0;
        uint64_t wideValue = 0;
        uint8_t bytes[4] = {};
        ozra::vector_t<OrbisItem> items;
        uint32_t itemsValue = 0;
        uint32_t kind = kUnknownKind;
    };

    uint32_t status = kUnknownStatus;
    Details details;
};
static_assert(offsetof(OrbisModuleInfo, details) == 8 && offsetof(OrbisModuleInfo::Details, items) == 20 &&
              sizeof(OrbisModuleInfo) == 56);

/// Answers arrive on the host's threads, possibly after the provider is gone. `info` lasts for the call only.
struct IOrbisInfoEvents : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x36de1ffe;

    virtual ozra::result_t OZRA_CALL OnModuleInfo(const uint64_t& moduleId, const OrbisModuleInfo& info) = 0;
    virtual ozra::result_t OZRA_CALL OnModuleInfoError(const uint64_t& moduleId, ozra::result_t error) = 0;
};

struct IOrbisInfoEventsSubscription : IBasicSubscription<IOrbisInfoEvents> {
    static constexpr ozra::iid_t kIid = 0x37b6b48e;
};

struct IOrbisInfoProviderAsync : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x18b9f6dc;

    /// Starts a request for each id. One that the service refuses is only traced.
    virtual ozra::result_t OZRA_CALL RequestOrbisInfo(const ozra::vector_t<uint64_t>& moduleIds) = 0;
};

struct IOrbisModuleInfoCallback : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x76a2ce83;

    virtual ozra::result_t OZRA_CALL OnModuleInfo(const OrbisModuleInfo& answer) = 0;
    virtual ozra::result_t OZRA_CALL OnError(ozra::result_t error) = 0;
};

/// Implemented by the host.
struct IOrbisModuleInfoService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x9d9fc939;

    OZRA_RESERVED_SLOTS(3, 3)
    /// Returns at once, and keeps a reference on `callback` until it has answered.
    virtual ozra::result_t OZRA_CALL RequestModuleInfo(uint64_t moduleId, IOrbisModuleInfoCallback* callback) = 0;
};

}  // namespace app_ctrl
}  // namespace product
