#include "common/reports.h"

#include "ozra/serialization/meta_info.h"
#include "platform/datetime.h"

namespace product {

ReportHeader MakeReportHeader(enNotifyIds eventId, ReportLevel level, TaskTypeId taskTypeId) {
    return {.eventId = eventId, .level = level, .taskTypeId = taskTypeId, .time = ozra::datetime::Now()};
}

ozra::owned_anyptr_t CopyForHost(ozra::IServiceLocator* locator, const ozra::anyptr_t& structure) {
    const auto allocator = ozra::GetInterface<ozra::IAllocator>(locator);
    return {structure.instance, ozra::GetSerObjDescriptor(locator, structure.serId), allocator.get()};
}

}  // namespace product
