#include "module/class_table.h"

#include "events/event_sink.h"
#include "product/class_ids.h"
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
#include "services/notifications/events_dispatcher.h"
#include "services/notifications/relays.h"
#include "services/principals/principal_resolver.h"
#include "services/storage/persistent_data_impl.h"
#include "services/storage/product_persistent_storage_impl.h"
#include "services/tasks/prevention_task_manager.h"
#include "services/tasks/profile_info_provider.h"
#include "services/tasks/scoped_task_stopper_factory_impl.h"
#include "services/tasks/settings_controller_impl.h"
#include "services/tasks/stop_task_facade_impl.h"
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

constexpr ClassEntry kClasses[] = {
    AllocatorClass<watchdog::common_services::LibFactoryImpl>(clsid::kCommonServicesLib),
    AllocatorClass<watchdog::common_services::TokenProviderFactoryImpl>(clsid::kTokenProviderFactory),
    AllocatorClass<product::update::UpdateTarget>(clsid::kUpdateTarget),
    OperatorNewClass<product::PersistentDataImpl>(clsid::kPersistentData),
    AllocatorClass<product::LocalizationInfoService>(clsid::kLocalizationInfoService),
    HeapClass<product::LocalizationProvider>(clsid::kLocalizationProvider),
    AllocatorClass<product::web::InvalidCertificateResolverImpl>(clsid::kInvalidCertificateResolver),
    AllocatorClass<product::web::HelpLinkProviderImpl>(clsid::kHelpLinkProvider),
    AllocatorClass<product::web::TrafficProcessingHtmlProviderImpl>(clsid::kTrafficProcessingHtmlProvider),
    AllocatorClass<product::web::WcHtmlStubProviderImpl>(clsid::kWcHtmlStubProvider),
    AllocatorClass<product::web::CloudControlDenyPageProviderImpl>(clsid::kCloudControlDenyPageProvider),
    AllocatorClass<product::web::InvalidCertificatePageProviderImpl>(clsid::kInvalidCertificatePageProvider),
    HeapClass<EventsDispatcher>(clsid::kEventsDispatcher),
    HeapClass<product::StateRelay>(clsid::kStateRelay),
    HeapClass<product::NotificationRelay>(clsid::kNotificationRelay),
    OperatorNewClass<product::EventSink>(clsid::kEventSink),
    OperatorNewClass<ProductPersistentStorageImpl>(clsid::kProductPersistentStorage),
    OperatorNewClass<DetectProcessingModeSettings>(clsid::kDetectProcessingModeSettings),
    AllocatorClass<product::ProductInfoProviderImpl>(clsid::kProductInfoProvider),
    HeapClass<product::ProductInformationImpl>(clsid::kProductInformation),
    HeapClass<CryptoModuleTypeProvider>(clsid::kCryptoModuleTypeProvider),
    HeapClass<ConstantGuidProvider>(clsid::kConstantGuidProvider),
    HeapClass<product::ProductInstanceIdImpl>(clsid::kProductInstanceId),
    HeapClass<product::ServiceModeProvider>(clsid::kServiceModeProvider),
    HeapClass<ByteBlobProvider>(clsid::kByteBlobProvider),
    HeapClass<product::xdr::sensor_id::SensorIdProviderImpl>(clsid::kSensorIdProvider),
    HeapClass<product::xdr::sensor_id::SensorIdUpgrader>(clsid::kSensorIdUpgrader),
    HeapClass<product::VirtualMachineInfoProvider>(clsid::kVirtualMachineInfoProvider),
    HeapClass<vestra::virtual_machine::CurrentDevice>(clsid::kCurrentDevice),
    HeapClass<product::PrincipalResolver>(clsid::kPrincipalResolver),
    HeapClass<product::ProductEditionProvider>(clsid::kProductEditionProvider),
    AllocatorClass<product::StopTaskFacadeImpl>(clsid::kStopTaskFacade),
    OperatorNewClass<product::ScopedTaskStopperFactoryImpl>(clsid::kScopedTaskStopperFactory),
    HeapClass<product::xdr::PreventionTaskManager>(clsid::kPreventionTaskManager),
    HeapClass<qrnmain::SettingsControllerImpl>(clsid::kSettingsController),
    HeapClass<product::ProfileInfoProvider>(clsid::kProfileInfoProvider),
    AllocatorClass<product::RemoteTesselClientFactory>(clsid::kRemoteTesselClientFactory),
};

}  // namespace

std::span<const ozra::ClassEntry> ClassTable() noexcept {
    return kClasses;
}
