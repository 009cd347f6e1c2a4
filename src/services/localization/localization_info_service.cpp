#include "services/localization/localization_info_service.h"

#include "common/localization_helpers.h"

namespace product {

ozra::result_t LocalizationInfoService::GetLocalizationInfo(LocalizationInfo* info) try {
    if (!info) {
        return ozra::eInvalidArgument;
    }
    *info = product::GetLocalizationInfo(Locator());
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

}  // namespace product
