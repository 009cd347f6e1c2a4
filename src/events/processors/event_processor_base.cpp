/*
 * Gives report-writing processors their shared plumbing: the writer is fetched once at
 * construction, each report is copied through CopyForHost before it is written, and a failed write
 * is thrown.
 */
#include "events/processors/event_processor_base.h"

#include "ozra/text/string_ops.h"
#include "platform/checks.h"
#include "platform/crc32.h"
#include "platform/ozra_struct_to_json.h"

namespace product {

EventProcessorBase::EventProcessorBase(ozra::IServiceLocator* locator)
    : ServiceLocatorHolder(locator), writer_(ozra::GetInterface<IReportWriter>(locator)) {}

void EventProcessorBase::WriteReport(const ozra::anyptr_t& report, const char* caller) const {
    OZRA_CHECK_RESULT_MSG(writer_->Write(CopyForHost(Locator(), report)), caller);
}

void EventProcessorBase::TraceEvent(const char* tag, const ozra::anyptr_t& event) const {
    OZRA_TRACE(Tracer(), kFlow) << tag << "serid =  " << FormatStructTypeName(Locator(), event.serId)
                                << "; data = " << EventJson(Locator(), event);
}

// Equal texts give equal keys, and the flag is true even for an empty text.
EventAggregationTraits AggregateByText(std::u16string_view text) noexcept {
    return {Crc32Update(0, ozra::AsBytes(text)), true};
}

}  // namespace product
