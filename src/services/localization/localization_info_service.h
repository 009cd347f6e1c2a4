#pragma once

#include "ozra/object/object.h"
#include "product/localization.h"

namespace product {

/// Asks the host anew on every call.
class LocalizationInfoService : public ozra::Implements<ILocalizationInfo>, public ozra::LocatorBoundBase {
public:
    explicit LocalizationInfoService(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GetLocalizationInfo(LocalizationInfo* info) override;
};

}  // namespace product
