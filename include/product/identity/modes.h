#pragma once

// How the product runs. All of these are safe to call from any thread.

#include "ozra/object/interfaces.h"

namespace product {

/// Other values are kept as they are.
enum class ServiceMode : uint8_t { kNormal, kSbs };

struct IServiceModeProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xd3280b53;

    virtual ozra::result_t OZRA_CALL GetMode(ServiceMode* mode) = 0;
};

/// The mode belongs to the object and starts as `kNormal`.
struct IServiceModeSetter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xc6f9c603;

    virtual ozra::result_t OZRA_CALL SetMode(ServiceMode mode) = 0;
};

enum class ProcessingMode : uint32_t { kNormal, kInformOnly };

struct IDetectProcessingModeSettings : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x8a1c6519;

    /// Read from %InformOnlyMode% once for as long as the module is loaded; `kNormal` when that fails.
    virtual ozra::result_t OZRA_CALL GetProcessingMode(ProcessingMode* mode) = 0;
};

}  // namespace product
