#pragma once

// For writing plain reports.

#include "product/reports/report_writer.h"

namespace product {

/// A header stamped with the current time.
ReportHeader MakeReportHeader(enNotifyIds eventId, ReportLevel level, TaskTypeId taskTypeId = TaskTypeId::kProduct);

/// An otherwise empty report with such a header.
template <std::derived_from<ReportHeader> Report>
Report MakeReport(enNotifyIds eventId, ReportLevel level, TaskTypeId taskTypeId = TaskTypeId::kProduct) {
    Report report;
    static_cast<ReportHeader&>(report) = MakeReportHeader(eventId, level, taskTypeId);
    return report;
}

/// A copy of a structure in the form that host services take: made through the host's descriptor, in a block of the
/// host's allocator. Throws when the host lacks either.
ozra::owned_anyptr_t CopyForHost(ozra::IServiceLocator* locator, const ozra::anyptr_t& structure);

template <ozra::Serializable T>
ozra::owned_anyptr_t CopyForHost(ozra::IServiceLocator* locator, const T& structure) {
    return CopyForHost(locator, ozra::anyptr_t(&structure));
}

}  // namespace product
