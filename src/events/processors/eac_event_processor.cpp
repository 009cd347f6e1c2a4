/*
 * Copies an application control event into its report and sends it. Texts and numbers are copied
 * through two tables of member pairs, while the time, the flag and the marked id are converted one
 * by one. The report's time is taken when the event is processed, and a failed clock read throws
 * before anything is sent.
 */
#include "events/processors/tessel_processor_base.h"
#include "platform/datetime.h"
#include "product/events/app_control.h"

namespace product {
namespace {

using Event = AppControlEvent;
using Report = AppControlReportEvent;

// A new text field needs a row here, or it keeps its default in the report. The compiler checks
// the types of a pair but not that the numbers match.
constexpr std::pair<TesselString Report::*, ozra::wstring_t Event::*> kTexts[] = {
    {&Report::text1, &Event::text1},   {&Report::text2, &Event::text2},   {&Report::text3, &Event::text3},
    {&Report::text4, &Event::text4},   {&Report::text5, &Event::text5},   {&Report::text6, &Event::text6},
    {&Report::text7, &Event::text7},   {&Report::text8, &Event::text8},   {&Report::text9, &Event::text9},
    {&Report::text10, &Event::text10}, {&Report::text11, &Event::text11}, {&Report::text12, &Event::text12},
    {&Report::text13, &Event::text13}, {&Report::text14, &Event::text14}, {&Report::text15, &Event::text15},
    {&Report::text16, &Event::text16}, {&Report::text17, &Event::text17},
};

constexpr std::pair<uint32_t Report::*, uint32_t Event::*> kWords[] = {
    {&Report::word1, &Event::word1}, {&Report::word2, &Event::word2}, {&Report::word3, &Event::word3},
    {&Report::word4, &Event::word4}, {&Report::word5, &Event::word5},
};

// The top bit of markedId is a flag; the other 31 bits are the id.
constexpr uint32_t kIdMark = 0x80000000;

/// 0 when the root has no time, and the largest value for a time that does not fit.
int32_t SecondsSince1970() {
    constexpr uint64_t kTesselUnitsPerSecond = ozra::datetime::kTesselUnitsPerTick * ozra::datetime::kTicksPerSecond;

    uint64_t now = 0;
    OZRA_CHECK_RESULT(TesselRoot::CurrentTime(&now));
    if (now == 0) {
        return 0;
    }
    const uint64_t epoch = ozra::datetime::FileTimeToTesselTime(ozra::datetime::kUnixEpoch);
    // The first test keeps the unsigned subtraction from wrapping. The limit is applied in 64 bits
    // before the cast, so a late time cannot turn negative; 2.5 seconds past the epoch gives 2.
    return now < epoch ? INT32_MAX
                       : static_cast<int32_t>(std::min<uint64_t>((now - epoch) / kTesselUnitsPerSecond, INT32_MAX));
}

class EacEventProcessor : public OneEventProcessor<EacEventProcessor, Event> {
public:
    using OneEventProcessor::OneEventProcessor;

    ozra::result_t ProcessEvent(const Event* event) const {
        Report report;
        report.componentName = TesselString::FromNative("appctla");
        report.processId = event->processId;
        report.time = SecondsSince1970();
        report.value = event->value;
        report.flag = event->flag != 0;
        // A markedId of 0x80000005 gives id 5 with the mark set, and 0x00000005 gives id 5 without
        // it.
        report.id = event->markedId & ~kIdMark;
        report.idMark = (event->markedId & kIdMark) != 0;
        for (const auto& [target, source] : kTexts) {
            report.*target = TesselString::FromNative(event->*source);
        }
        for (const auto& [target, source] : kWords) {
            report.*target = event->*source;
        }
        return SendReport(Channel(), report);
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateEacEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<EacEventProcessor>(locator);
}

}  // namespace product
