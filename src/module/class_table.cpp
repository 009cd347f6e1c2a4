#include "module/class_table.h"

#include "product/class_ids.h"
#include "services/localization/localization_info_service.h"
#include "services/localization/localization_provider_impl.h"
#include "services/notifications/events_dispatcher.h"
#include "services/notifications/relays.h"
#include "services/storage/persistent_data_impl.h"

namespace {

namespace clsid = product::clsid;
using namespace ozra;

constexpr ClassEntry kClasses[] = {
    OperatorNewClass<product::PersistentDataImpl>(clsid::kPersistentData),
    AllocatorClass<product::LocalizationInfoService>(clsid::kLocalizationInfoService),
    HeapClass<product::LocalizationProvider>(clsid::kLocalizationProvider),
    HeapClass<EventsDispatcher>(clsid::kEventsDispatcher),
    HeapClass<product::StateRelay>(clsid::kStateRelay),
    HeapClass<product::NotificationRelay>(clsid::kNotificationRelay),
};

}  // namespace

std::span<const ozra::ClassEntry> ClassTable() noexcept {
    return kClasses;
}
