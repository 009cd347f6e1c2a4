#pragma once

#include "ozra/types/string.h"

namespace product {

/// Describes the computer and a threat as INI-like blocks with CR LF line ends. Safe to call from any thread.
/// A failure leaves `block` untouched.
struct IThreatInfoFormatter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x6aae98dc;

    virtual ozra::result_t OZRA_CALL FormatOsAndQrnInfo(ozra::wstring_t* block) = 0;
    virtual ozra::result_t OZRA_CALL FormatQBThreatInfo(uint64_t objectId, ozra::wstring_t* block) = 0;
    virtual ozra::result_t OZRA_CALL FormatAppThreatInfo(uint64_t startId, ozra::wstring_t* block) = 0;
};

// The rest is implemented by the host. Narrow texts are in the C locale's encoding.

struct ThreatInformation {
    uint32_t threatType = 0;
    ozra::string_t threatName;
    uint32_t danger = 0;
    uint32_t objectType = 0xffffffff;
    ozra::wstring_t objectName;
    uint64_t scanningBasesTime = 0;  ///< UTC file time.
};

struct IQBObjectService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf1bfafee;

    OZRA_RESERVED_SLOTS(3, 5)
    virtual ozra::result_t OZRA_CALL GetThreatInformation(uint64_t objectId, ThreatInformation* threat) = 0;
};

struct ISystemInformation : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xc32cab85;

    OZRA_RESERVED_SLOTS(3, 9)
    virtual ozra::result_t OZRA_CALL GetOsVersion(ozra::string_t* version) = 0;
};

namespace app_ctrl {

struct ApplicationStart {
    ozra::wstring_t objectName;
    uint64_t time = 0;  ///< UTC file time.
};

struct IApplicationStartLog : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x37f1ba30;
    static constexpr uint32_t kPid = 0x47409fac;

    OZRA_RESERVED_SLOTS(3, 4)
    virtual ozra::result_t OZRA_CALL GetApplicationStart(uint64_t startId, ApplicationStart* start) = 0;
};

}  // namespace app_ctrl
}  // namespace product
