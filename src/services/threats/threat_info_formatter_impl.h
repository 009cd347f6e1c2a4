/*
 * Declares the formatter that turns system and threat data into text blocks. The overrides answer
 * with result codes, while Localize and FormatGeneral may throw and belong inside a method that
 * catches.
 */
#pragma once

#include "ozra/object/object.h"
#include "product/localization.h"
#include "product/system/threat_info.h"

namespace product {

class ThreatInfoFormatter : public ozra::Implements<IThreatInfoFormatter>, public ozra::ServiceLocatorHolder {
public:
    explicit ThreatInfoFormatter(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL FormatOsAndQrnInfo(ozra::wstring_t* block) override;
    ozra::result_t OZRA_CALL FormatQBThreatInfo(uint64_t objectId, ozra::wstring_t* block) override;
    ozra::result_t OZRA_CALL FormatAppThreatInfo(uint64_t startId, ozra::wstring_t* block) override;

private:
    ozra::wstring_t Localize(const char16_t* scope, const char16_t* key) const;
    ozra::wstring_t FormatGeneral(const ThreatInformation& threat) const;
    ozra::result_t Deliver(ozra::wstring_t text, const char16_t* prefix, const char* label,
                           ozra::wstring_t* block) const;

    // Const after construction, so calls share no state of the formatter that could change between
    // them.
    const ozra::intrusive_ptr<ILocalizationProvider> localization_;
    const ozra::intrusive_ptr<ISystemInformation> system_;
    const ozra::intrusive_ptr<IQBObjectService> objects_;
};

}  // namespace product
