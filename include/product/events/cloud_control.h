#pragma once

// Events of the cloud control task, and their reports.

#include "product/events/common.h"
#include "tessel/record.h"

namespace product {

struct CasbEventHead {
    uint32_t flag = 0;
    uint32_t reserved = 0;
    uint32_t serviceId = 0;
    uint32_t groupId = 0;
};

struct CasbServiceEvent : CasbEventHead {
    static constexpr ozra::serid_t kSerId = 0x79b2dfd2;

    uint64_t reservedValue = 0;
    uint64_t value = 0;
};
static_assert(sizeof(CasbServiceEvent) == 32 && offsetof(CasbServiceEvent, serviceId) == 8 &&
              offsetof(CasbServiceEvent, value) == 24);

struct CasbServiceTextEvent : CasbEventHead {
    static constexpr ozra::serid_t kSerId = 0xb3ddd1f2;

    ozra::wstring_t text;
    uint64_t value = 0;
};
static_assert(sizeof(CasbServiceTextEvent) == 56 && offsetof(CasbServiceTextEvent, text) == 16 &&
              offsetof(CasbServiceTextEvent, value) == 48);

using CasbFirstNotice = Tagged<UnreadEvent, 0x92618be6>;
using CasbFirstNoticeVariant = Tagged<UnreadEvent, 0x15200369>;
using CasbSecondNotice = Tagged<UnreadEvent, 0x2fb4b59b>;
using CasbThirdNotice = Tagged<UnreadEvent, 0x6dae697d>;

struct CasbServiceUse {
    uint32_t flag = 0;  ///< 0 or 1.
    uint64_t value = 0;
    TesselString serviceName;
    TesselString groupName;
};

struct CasbReportEvent : TesselRecord<CasbReportEvent, 0xab11a3b6> {
    CasbServiceUse use;
};
static_assert(sizeof(CasbReportEvent) == 48 && offsetof(CasbReportEvent, use.flag) == 8 &&
              offsetof(CasbReportEvent, use.value) == 16 && offsetof(CasbReportEvent, use.serviceName) == 24 &&
              offsetof(CasbReportEvent, use.groupName) == 36);

struct CasbReportEventB : TesselRecord<CasbReportEventB, 0xb349ab23> {
    CasbServiceUse use;
    TesselString text;
};
static_assert(sizeof(CasbReportEventB) == 64 && offsetof(CasbReportEventB, use) == 8 &&
              offsetof(CasbReportEventB, text) == 48);

/// Names in the user's language; `eNotFound` for an unknown id.
struct ICloudServiceLocalizedInfoProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xddcf4737;

    virtual ozra::result_t OZRA_CALL GetGroupName(uint32_t id, ozra::wstring_t* name) = 0;
    virtual ozra::result_t OZRA_CALL GetServiceName(uint32_t id, ozra::wstring_t* name) = 0;
};

/// Gets each event after its report, if it has one, was sent.
struct ICasbEventListener : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x41ea17a5;

    virtual ozra::result_t OZRA_CALL OnServiceEvent(const CasbServiceEvent& event) = 0;
    virtual ozra::result_t OZRA_CALL OnServiceTextEvent(const CasbServiceTextEvent& event) = 0;
    /// Also for `CasbFirstNoticeVariant`.
    virtual ozra::result_t OZRA_CALL OnFirstNotice(const UnreadEvent& event) = 0;
    virtual ozra::result_t OZRA_CALL OnSecondNotice(const UnreadEvent& event) = 0;
    virtual ozra::result_t OZRA_CALL OnThirdNotice(const UnreadEvent& event) = 0;
};

}  // namespace product
