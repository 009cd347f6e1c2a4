#pragma once

#include "ozra/object/object.h"

namespace watchdog::common_services {

struct IAdvancedDisinfectionModeProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xda1817d4;

    virtual ozra::result_t OZRA_CALL IsAdvancedDisinfectionRunning(bool* running) = 0;
};

/// Reads the watchdog's flag in the registry. One that is missing or is no REG_DWORD means no.
class AdvancedDisinfectionModeProviderImpl : public ozra::Implements<IAdvancedDisinfectionModeProvider>,
                                             public ozra::LocatorBoundBase {
public:
    explicit AdvancedDisinfectionModeProviderImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL IsAdvancedDisinfectionRunning(bool* running) override;
};

}  // namespace watchdog::common_services
