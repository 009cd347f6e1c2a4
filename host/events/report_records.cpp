/*
 * Tells Tessel which report types are records, in a function that InstallEvents calls once the
 * Tessel object is in the host. The calls differ only in their type lists, so a further record
 * type means one more name in a list and the include of its header.
 */
#include "host/events/descriptors.h"
#include "host/tessel/tessel.h"
#include "product/events/anti_apt.h"
#include "product/events/app_control.h"
#include "product/events/cloud_control.h"
#include "product/events/firewall.h"
#include "product/events/hips.h"
#include "product/events/ids.h"
#include "product/events/mac_spoofing.h"
#include "product/events/updater.h"
#include "product/events/web_av.h"
#include "product/events/web_control.h"
#include "product/events/wipe.h"

namespace host {

void RegisterReportRecords(Tessel& tessel) {
    using namespace product;
    using namespace product::Tundra;
    using namespace product::webav;
    using namespace product::wipe;

    // The names are found through the using-directives above. A type of the same name in namespace
    // host would be found first, and a name present in two of those namespaces would be ambiguous.
    tessel.RegisterRecords<MacSpoofingReportEvent, IdsReportEvent, WebControlReportEvent, CasbReportEvent,
                           CasbReportEventB, AppControlReportEvent, HipsReportEvent, FirewallReportEvent,
                           PatchOperationReportEvent, UpdateResultReport, WipeObjectReportEvent,
                           WipeStatisticsReportEvent>();
    tessel.RegisterRecords<WebAvObjectExtension, WebAvReportEvent, WebAvReportEventB, WebAvReportEventC,
                           WebAvReportEventD, WebAvReportEventE>();
    tessel.RegisterRecords<TundraSubsystemReport, TundraConnectionReportA, TundraConnectionReportB, TundraStateReportA,
                           TundraStateReportB, TundraStateReportC, TundraStateReportD, TundraStateReportE>();
}

}  // namespace host
