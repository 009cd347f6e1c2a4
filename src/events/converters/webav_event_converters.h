#pragma once

// From the events of the web anti-malware task to detection records, which must still have their defaults.

#include "product/events/web_av.h"

namespace product::webav {

/// For the first two sub-kinds. Both return the code for the `IDetectCodeSink`, and throw for an unknown detect type.
uint32_t ConvertWebAvDetectType(const ObjectDetectEvent& event, WebAvReportEventD& report);
uint32_t ConvertWebAvDetectType(const LinkDetectEvent& event, WebAvReportEvent& report);

/// For `SubKind::kListed`, with the same result.
uint32_t ConvertListedDetect(const ObjectDetectEvent& event, WebAvReportEventC& report);
uint32_t ConvertListedDetect(const LinkDetectEvent& event, WebAvReportEventB& report);

void ConvertVerdict(const ObjectVerdictEvent& event, WebAvReportEventD& report);
void ConvertVerdict(const LinkVerdictEvent& event, WebAvReportEvent& report);
void ConvertVerdict(const BlackListReportEvent& event, WebAvReportEventE& report);
void ConvertVerdict(const WhiteListReportEvent& event, WebAvReportEventE& report);

}  // namespace product::webav
