/*
 * Lists the classes that this module offers by class ID, as a table built at compile time and
 * exposed through ClassTable. Each row ties an implementation type to its ID by way of a helper
 * template, and the choice of helper belongs to the row. The table has internal linkage, so code
 * elsewhere reaches it through the returned span. The headers above are needed because each row
 * names a concrete type; adding a class takes its include, an ID in product::clsid and a row.
 */
#include "module/class_table.h"

#include "events/event_sink.h"
#include "product/class_ids.h"
#include "services/cloud/orbis_info_provider_async_impl.h"
#include "services/cloud/orbis_network_switcher_auth_impl.h"
#include "services/identity/crypto_module_type_provider.h"
#include "services/identity/detect_processing_mode_settings_impl.h"
#include "services/identity/fixed_value_providers.h"
#include "services/identity/product_edition_provider.h"
#include "services/identity/product_info_provider_impl.h"
#include "services/identity/product_information_impl.h"
#include "services/identity/product_instance_id_impl.h"
#include "services/identity/sensorid_provider_impl.h"
#include "services/identity/sensorid_upgrader.h"
#include "services/identity/service_mode_provider.h"
#include "services/identity/virtual_machine_info_provider.h"
#include "services/identity/vm_id_info.h"
#include "services/localization/localization_info_service.h"
#include "services/localization/localization_provider_impl.h"
#include "services/notifications/courier_install_events_dispatcher.h"
#include "services/notifications/event_broadcaster.h"
#include "services/notifications/events_dispatcher.h"
#include "services/notifications/network_isolation_events_impl.h"
#include "services/notifications/policy_controller_impl.h"
#include "services/notifications/relays.h"
#include "services/notifications/request_resolver.h"
#include "services/principals/principal_resolver.h"
#include "services/storage/persistent_data_impl.h"
#include "services/storage/product_persistent_storage_impl.h"
#include "services/syslog/syslog_connection_provider_impl.h"
#include "services/system/cost_aware_networking_impl.h"
#include "services/system/external_trusted_time_provider_impl.h"
#include "services/system/product_repair_controller_impl.h"
#include "services/system/system_shutdown_block_impl.h"
#include "services/tasks/prevention_task_manager.h"
#include "services/tasks/profile_info_provider.h"
#include "services/tasks/scoped_task_stopper_factory_impl.h"
#include "services/tasks/settings_controller_impl.h"
#include "services/tasks/stop_task_facade_impl.h"
#include "services/threats/threat_info_formatter_impl.h"
#include "services/threats/yara_ioc_holder.h"
#include "ui_link/remote_tessel_client_factory.h"
#include "watchdog/lib_factory_impl.h"
#include "watchdog/tokens/token_provider_factory_impl.h"
#include "watchdog/update_target/update_target_impl.h"
#include "web/certificates/invalid_certificate_resolver_impl.h"
#include "web/pages/cloud_control_deny_page_provider_impl.h"
#include "web/pages/help_link_provider_impl.h"
#include "web/pages/invalid_certificate_page_provider_impl.h"
#include "web/pages/traffic_processing_html_provider_impl.h"
#include "web/pages/wc_html_stub_provider_impl.h"

namespace {

namespace clsid = product::clsid;
using namespace ozra;

// Because the array is constexpr, each helper call must be a constant expression: the table needs
// no initialisation at run time and can be read during static initialisation of other code. The
// type and the ID in a row are separate arguments, so pairing a class with another class's ID
// still compiles, as does using one ID in two rows; check both when copying a row. Keep the helper
// when moving or renaming an entry: RequestResolver is the one class listed with CheckedHeapClass.
// Class names without a namespace, such as EventBroadcaster, are looked up globally and in ozra
// through the using directive above.
constexpr ClassEntry kClasses[] = {
    AllocatorClass<watchdog::common_services::LibFactoryImpl>(clsid::kCommonServicesLib),
    AllocatorClass<watchdog::common_services::TokenProviderFactoryImpl>(clsid::kTokenProviderFactory),
    AllocatorClass<product::update::UpdateTarget>(clsid::kUpdateTarget),
    AllocatorClass<product::StopTaskFacadeImpl>(clsid::kStopTaskFacade),
    AllocatorClass<product::ProductRepairControllerImpl>(clsid::kProductRepairController),
    OperatorNewClass<product::app_ctrl::OrbisInfoProviderAsyncImpl>(clsid::kOrbisInfoProviderAsync),
    OperatorNewClass<product::ScopedTaskStopperFactoryImpl>(clsid::kScopedTaskStopperFactory),
    OperatorNewClass<EventBroadcaster>(clsid::kEventBroadcaster),
    OperatorNewClass<product::EventSink>(clsid::kEventSink),
    OperatorNewClass<ProductPersistentStorageImpl>(clsid::kProductPersistentStorage),
    OperatorNewClass<product::PersistentDataImpl>(clsid::kPersistentData),
    OperatorNewClass<DetectProcessingModeSettings>(clsid::kDetectProcessingModeSettings),
    AllocatorClass<product::web::InvalidCertificateResolverImpl>(clsid::kInvalidCertificateResolver),
    AllocatorClass<product::LocalizationInfoService>(clsid::kLocalizationInfoService),
    AllocatorClass<product::web::HelpLinkProviderImpl>(clsid::kHelpLinkProvider),
    AllocatorClass<product::web::TrafficProcessingHtmlProviderImpl>(clsid::kTrafficProcessingHtmlProvider),
    AllocatorClass<product::web::WcHtmlStubProviderImpl>(clsid::kWcHtmlStubProvider),
    AllocatorClass<product::web::CloudControlDenyPageProviderImpl>(clsid::kCloudControlDenyPageProvider),
    AllocatorClass<product::web::InvalidCertificatePageProviderImpl>(clsid::kInvalidCertificatePageProvider),
    AllocatorClass<product::ProductInfoProviderImpl>(clsid::kProductInfoProvider),
    HeapClass<product::ProductInformationImpl>(clsid::kProductInformation),
    HeapClass<EventsDispatcher>(clsid::kEventsDispatcher),
    HeapClass<product::CourierInstallEventsDispatcher>(clsid::kCourierInstallEventsDispatcher),
    HeapClass<product::PolicyControllerProxy>(clsid::kPolicyControllerProxy),
    CheckedHeapClass<product::RequestResolver>(clsid::kRequestResolver),
    HeapClass<CryptoModuleTypeProvider>(clsid::kCryptoModuleTypeProvider),
    HeapClass<CostAwareNetworking>(clsid::kCostAwareNetworking),
    HeapClass<OrbisNetworkSwitcherAuth>(clsid::kOrbisNetworkSwitcherAuth),
    HeapClass<product::LocalizationProvider>(clsid::kLocalizationProvider),
    HeapClass<product::ThreatInfoFormatter>(clsid::kThreatInfoFormatter),
    HeapClass<product::YaraIocHolder>(clsid::kYaraIocHolder),
    HeapClass<product::xdr::PreventionTaskManager>(clsid::kPreventionTaskManager),
    HeapClass<product::ExternalTrustedTimeProviderImpl>(clsid::kExternalTrustedTimeProvider),
    HeapClass<ConstantGuidProvider>(clsid::kConstantGuidProvider),
    HeapClass<product::ProductInstanceIdImpl>(clsid::kProductInstanceId),
    HeapClass<product::ServiceModeProvider>(clsid::kServiceModeProvider),
    HeapClass<ByteBlobProvider>(clsid::kByteBlobProvider),
    HeapClass<qrnmain::SettingsControllerImpl>(clsid::kSettingsController),
    HeapClass<product::xdr::sensor_id::SensorIdProviderImpl>(clsid::kSensorIdProvider),
    HeapClass<product::xdr::sensor_id::SensorIdUpgrader>(clsid::kSensorIdUpgrader),
    HeapClass<product::StateRelay>(clsid::kStateRelay),
    HeapClass<product::NotificationRelay>(clsid::kNotificationRelay),
    HeapClass<product::ProfileInfoProvider>(clsid::kProfileInfoProvider),
    HeapClass<product::bl::reporting::SyslogConnectionProvider>(clsid::kSyslogConnectionProvider),
    HeapClass<product::VirtualMachineInfoProvider>(clsid::kVirtualMachineInfoProvider),
    HeapClass<vestra::virtual_machine::CurrentDevice>(clsid::kCurrentDevice),
    HeapClass<product::NetworkIsolationEventsImpl>(clsid::kNetworkIsolationEvents),
    HeapClass<product::system_block::SystemShutdownBlockFactory>(clsid::kSystemShutdownBlockFactory),
    HeapClass<product::PrincipalResolver>(clsid::kPrincipalResolver),
    HeapClass<product::ProductEditionProvider>(clsid::kProductEditionProvider),
    AllocatorClass<product::RemoteTesselClientFactory>(clsid::kRemoteTesselClientFactory),
};

}  // namespace

// The span refers to the static array, so it stays valid as long as the module is loaded, and the
// caller has nothing to free. Its length comes from the array type: adding or removing a row
// changes it with no separate count to update. Nothing is allocated or built here, which is why
// noexcept holds and repeated calls give the same view. The entries are const and can be read from
// several threads without a lock.
std::span<const ozra::ClassEntry> ClassTable() noexcept {
    return kClasses;
}
