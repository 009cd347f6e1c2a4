// A host built by another compiler calls each operation by its slot, so the slots of the operations that follow
// reserved ones are pinned here by number: a reserved slot that moves, or one too many or too few, shows.

#include <gtest/gtest.h>

#include "ozra/serialization/json.h"
#include "ozra/serialization/meta_info.h"
#include "ozra/serialization/xml.h"
#include "ozra/storage.h"
#include "product/crypto/credential_service.h"
#include "product/identity/sensor_id.h"
#include "product/installer_information.h"
#include "product/localization.h"
#include "product/process_monitor.h"
#include "product/reports/report_writer.h"
#include "product/scheduler.h"
#include "product/session_host.h"
#include "product/system/orbis.h"
#include "product/system/threat_info.h"
#include "product/system/trusted_time.h"
#include "product/system/yara_ioc.h"
#include "product/watchdog/proxy_settings.h"
#include "product/web/page_services.h"
#include "product/web/web_control_pages.h"
#include "tests/support/slots.h"

namespace {

// Turns the operation into text just as it is written, so a failure prints the name used in the
// row. The first row becomes the text "ozra::IAllocator::Free", the slot that SlotOf finds through
// the member pointer, and 5.
#define SLOT(operation, slot) \
    { #operation, test::SlotOf(&operation), slot }

// IStorageSerializer shows why two operations of one interface can both need a row: Serialize in 4
// and Deserialize in 6 leave exactly one slot between them. A second slot there would move
// Deserialize to 7 while Serialize still passed.
TEST(Slots, OperationsAfterReservedSlotsStandInTheirSlots) {
    using namespace product;
    const struct {
        const char* operation;
        size_t actual;
        // Written by hand and not derived from the declaration, since a number that followed the
        // interface would hide the shift. Hosts already built call by this number, so a failing
        // row calls for a change in the interface, not here.
        size_t expected;
    } kSlots[] = {
        SLOT(ozra::IAllocator::Free, 5),
        SLOT(ozra::IJsonWriter::Finish, 15),
        SLOT(ozra::IMetaInfoProviderFallback::FindDescriptor, 4),
        SLOT(ozra::IRegistryStorageFactory::CreateStorage3, 5),
        SLOT(ozra::IStorageSerializer::Serialize, 4),
        SLOT(ozra::IStorageSerializer::Deserialize, 6),
        SLOT(ozra::IXmlStorageFactory::CreateXmlStorage, 6),
        SLOT(IApplicationManager::GetApplicationById, 4),
        SLOT(IApplicationModule::GetVersion, 6),
        SLOT(ICredentialService::Encrypt, 10),
        SLOT(IEventNotifier::GetNotificationOptions, 5),
        SLOT(IInstallerInformation::GetInstalledPatches, 7),
        SLOT(IIocStorage::GetFolder, 4),
        SLOT(ILocalizationStorage::OpenLocalizer, 4),
        SLOT(IProcess::GetHostApplication, 7),
        SLOT(IProcess::GetInfo, 11),
        SLOT(IProcessMonitor::GetProcessByUniqueId, 4),
        SLOT(IProductNameCustomization::GetProductName, 6),
        SLOT(IQBObjectService::GetThreatInformation, 6),
        SLOT(IReportWriter::WriteWithOptions, 5),
        SLOT(IRequestUrl::GetUrl, 4),
        SLOT(IScheduleController::SetSchedule, 4),
        SLOT(ISessionHost::GetActiveSessionObjects, 5),
        SLOT(ISessionUserProvider::GetSessionUser, 5),
        SLOT(ISystemInformation::GetOsVersion, 10),
        SLOT(ITaskStateEventSource::Unsubscribe, 5),
        SLOT(app_ctrl::IApplicationStartLog::GetApplicationStart, 5),
        SLOT(app_ctrl::IOrbisModuleInfoService::RequestModuleInfo, 4),
        SLOT(xdr::sensor_id::IUniqueIdProvider::GetUniqueId, 4),
        SLOT(xdr::sensor_id::IUpgradeStore::OpenStorage, 6),
        SLOT(watchdog::IProxySettingsSource::GetProductProxySettings, 4),
        SLOT(watchdog::IProxySettingsSource::GetCourierProxySettings, 14),
    };
    // The names bind by position. actual and expected have the same type, so swapping them here
    // would still compile and only mislabel the numbers in a failure.
    for (const auto& [operation, actual, expected] : kSlots) {
        // EXPECT lets the loop go on, so one run names every operation that moved.
        EXPECT_EQ(actual, expected) << operation;
    }
}

}  // namespace
