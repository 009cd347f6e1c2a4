#pragma once

#include "ozra/serialization/anyptr.h"

/// The settings of the update task. Stored settings depend on the keys, the garbled one included.
namespace product::update {

struct UpdateSource {
    static constexpr ozra::serid_t kSerId = 0xe6231b49;

    uint32_t type = 0;
    ozra::wstring_t url;
};

struct UpdateTaskSettings {
    static constexpr ozra::serid_t kSerId = 0x44256f52;

    bool isValid = false;
    bool updateExecutables = false;
    ozra::vector_t<UpdateSource> updateSources;
    ozra::wstring_t region;
    bool applyUpdatesAuto = true;
    bool isBackgroundTask = false;
};

struct TaskRunAs {
    static constexpr ozra::serid_t kSerId = 0xb97a1f7f;

    bool enable = false;
    ozra::wstring_t account;
    ozra::wstring_t password;
};

struct LocalMobileUpdateSettings {
    static constexpr ozra::serid_t kSerId = 0xc4dcf048;

    UpdateTaskSettings mobileSettings;
    UpdateTaskSettings localSettings;
};

struct TaskScheduleInfo {
    static constexpr ozra::serid_t kSerId = 0x7acc8e16;
    static constexpr ozra::serid_t kScheduleSerId = 0xa27cc0f9;

    uint32_t scheduleMode = 0;
    ozra::owned_field_t<kScheduleSerId> schedule;
};

}  // namespace product::update

OZRA_DESCRIBE(product::update::UpdateSource, "UpdateSource", OZRA_FIELD("type", type), OZRA_FIELD("url", url));

OZRA_DESCRIBE(product::update::UpdateTaskSettings, "UpdateTaskSettings", OZRA_FIELD("isValid", isValid),
              OZRA_FIELD("updateExecutables", updateExecutables), OZRA_FIELD("updateSources", updateSources),
              OZRA_FIELD("region", region), OZRA_FIELD("ApplyUapplyUpdatesAutopdatesAuto", applyUpdatesAuto),
              OZRA_FIELD("isBackgroundTask", isBackgroundTask));

OZRA_DESCRIBE(product::update::TaskRunAs, "TaskRunAs", OZRA_FIELD("enable", enable), OZRA_FIELD("account", account),
              OZRA_FIELD("password", password));

OZRA_DESCRIBE(product::update::LocalMobileUpdateSettings, "LocalMobileUpdateSettings",
              OZRA_FIELD("mobileSettings", mobileSettings), OZRA_FIELD("localSettings", localSettings));

OZRA_DESCRIBE(product::update::TaskScheduleInfo, "TaskScheduleInfo", OZRA_FIELD("scheduleMode", scheduleMode),
              OZRA_FIELD("schedule", schedule));
