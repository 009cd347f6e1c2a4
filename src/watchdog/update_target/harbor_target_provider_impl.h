#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/object/intrusive_ptr.h"

namespace product::update {

struct IHarborTargetProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x13883a8f;

    /// The target that the administration server has set. `eNotReady` when it has set none or the feature is off.
    virtual ozra::result_t OZRA_CALL GetHarborUpdateTarget(uint32_t* target) = 0;
};

/// Throws on failure.
ozra::intrusive_ptr<IHarborTargetProvider> CreateHarborTargetProvider(ozra::IServiceLocator* locator);

}  // namespace product::update
