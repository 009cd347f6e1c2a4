#include "module/class_table.h"

#include "events/event_sink.h"
#include "product/class_ids.h"
#include "services/localization/localization_info_service.h"
#include "services/localization/localization_provider_impl.h"
#include "services/notifications/events_dispatcher.h"
#include "services/notifications/relays.h"
#include "services/storage/persistent_data_impl.h"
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
};

}  // namespace

std::span<const ozra::ClassEntry> ClassTable() noexcept {
    return kClasses;
}
