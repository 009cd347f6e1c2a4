#pragma once

#include "ozra/object/object.h"
#include "product/identity/modes.h"

class DetectProcessingModeSettings : public ozra::Implements<product::IDetectProcessingModeSettings>,
                                     public ozra::LocatorBoundBase {
public:
    explicit DetectProcessingModeSettings(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GetProcessingMode(product::ProcessingMode* mode) override;
};
