#pragma once

#include <optional>

#include "host/core/call_log.h"
#include "ozra/object/object.h"
#include "product/reports/report_writer.h"

namespace host {

struct WrittenReport {
    ozra::serid_t SerId() const noexcept { return record.descriptor()->serId; }
    const product::ReportHeader& Header() const noexcept { return *static_cast<product::ReportHeader*>(record.get()); }
    /// Throws unless the record is a `T`.
    template <class T>
    const T& As() const {
        return *ozra::anyptr_cast<T>(record);
    }

    ozra::owned_anyptr_t record;
    std::optional<product::NotificationOptions> options;
};

/// Keeps a copy of each report until it is taken.
class ReportWriter : public ozra::Implements<product::IReportWriter>, public CallLog<WrittenReport> {
public:
    ozra::result_t OZRA_CALL WriteWithOptions(const ozra::owned_anyptr_t& report,
                                              const product::NotificationOptions& options) override {
        return Keep({report, options});
    }
    ozra::result_t OZRA_CALL Write(const ozra::owned_anyptr_t& report) override { return Keep({report, {}}); }
};

/// Gives the same options for every report, and keeps the questions in the form of headers.
class EventNotifier : public ozra::Implements<product::IEventNotifier>, public CallLog<product::ReportHeader> {
public:
    static constexpr product::NotificationOptions kOptions = {.leadingSwitches = {1, 1}, .flags = 2};

    ozra::result_t OZRA_CALL GetNotificationOptions(product::TaskTypeId taskTypeId, const product::ReportLevel& level,
                                                    product::enNotifyIds eventId,
                                                    product::NotificationOptions* options) override {
        OZRA_RETURN_IF_FAILED(Keep({eventId, level, taskTypeId}));
        *options = kOptions;
        return ozra::sOk;
    }
};

}  // namespace host

/// The fields of a `ReportHeader` base, for `OZRA_DESCRIBE`.
#define HOST_REPORT_HEADER_FIELDS                                                                     \
    OZRA_FIELD("eventId", eventId), OZRA_FIELD("level", level), OZRA_FIELD("taskTypeId", taskTypeId), \
        OZRA_FIELD("taskId", taskId), OZRA_FIELD("time", time)
