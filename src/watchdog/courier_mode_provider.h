#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"

namespace product::connector {

/// The bits of the administration agent's mode.
enum CourierMode : uint32_t { kOnPremises = 1, kB2BCloud = 2, kHarborHosted = 4, kSkyroom = 8 };

struct ICourierModeProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xe59cb450;

    /// `eNotFound` when no agent is installed.
    virtual ozra::result_t OZRA_CALL GetCourierMode(uint32_t* mode) = 0;
};

/// Throws on failure.
ozra::intrusive_ptr<ICourierModeProvider> CreateCourierModeProvider(ozra::IServiceLocator* locator);

/// "OnPremises:B2BCloud". Bits without a name are left out.
ozra::wstring_t CourierModeToString(uint32_t mode);

/// Whether an agent is installed; false too, after a trace, when that cannot be found out.
bool IsCourierModeAvailable(ozra::IServiceLocator* locator) noexcept;

}  // namespace product::connector
