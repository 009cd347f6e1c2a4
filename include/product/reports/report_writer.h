#pragma once

// The host's channel for reports that are plain serializable structures.

#include "ozra/serialization/anyptr.h"
#include "product/reports/notify_ids.h"

namespace product {

enum class ReportLevel : uint32_t { kNone = 0, kCritical = 1, kWarning = 3, kInfo = 4 };

/// The component that a report is filed under.
enum class TaskTypeId : uint32_t {
    kProduct = 0,
    kSandbox = 20,
    kWebControl = 33,
    kPrevention = 55,
    kLogInspector = 58,
    kTundra = 59,
    kFileIntegrityMonitor = 60,
    kAnvil = 61,
};

/// The start of every plain report.
struct ReportHeader {
    enNotifyIds eventId = eNotify_None;
    ReportLevel level = ReportLevel::kNone;
    TaskTypeId taskTypeId = TaskTypeId::kProduct;
    uint32_t taskId = 0;
    uint64_t time = 0;  ///< UTC file time.
};
static_assert(sizeof(ReportHeader) == 24 && offsetof(ReportHeader, time) == 16);

/// The layout of the reports that say nothing but a text.
struct TextReport : ReportHeader {
    ozra::wstring_t text;
};
static_assert(sizeof(TextReport) == 56);

/// What the report that ends an aggregation says about it. Times are UTC file times.
struct AggregationTotals {
    uint64_t count = 0;  ///< Includes the event that started it.
    uint64_t startTime = 0;
    uint64_t lastTime = 0;
};

/// How the user is told of a report. Only the host knows the meaning of the unnamed switches.
struct NotificationOptions {
    uint8_t leadingSwitches[2] = {};
    bool balloon = false;
    uint8_t trailingSwitch = 0;
    uint16_t flags = 0;
};
static_assert(sizeof(NotificationOptions) == 6 && offsetof(NotificationOptions, balloon) == 2);

/// Files reports. Safe to call from any thread; it copies what it keeps.
struct IReportWriter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x73cb9c49;

    OZRA_RESERVED_SLOTS(3, 4)
    virtual ozra::result_t OZRA_CALL WriteWithOptions(const ozra::owned_anyptr_t& report,
                                                      const NotificationOptions& options) = 0;
    /// Notifies the user as the product's settings say.
    virtual ozra::result_t OZRA_CALL Write(const ozra::owned_anyptr_t& report) = 0;
};

/// The product's notification settings.
struct IEventNotifier : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x34de617b;

    OZRA_RESERVED_SLOTS(3, 4)
    virtual ozra::result_t OZRA_CALL GetNotificationOptions(TaskTypeId taskTypeId, const ReportLevel& level,
                                                            enNotifyIds eventId, NotificationOptions* options) = 0;
};

}  // namespace product
