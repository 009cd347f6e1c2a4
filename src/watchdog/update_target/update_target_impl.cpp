#include "watchdog/update_target/update_target_impl.h"

#include <bit>

#include "common/product_metainfo_utility.h"
#include "watchdog/courier_mode_provider.h"
#include "watchdog/update_target/harbor_target_provider_impl.h"

namespace product::update {
namespace {

constexpr const char* kPrefix = "updtrgt\tproduct::update::UpdateTarget::";

}  // namespace

ozra::result_t UpdateTarget::GetUpdateTarget(uint32_t* target) {
    return GetComputerTarget(__func__, target);
}

ozra::result_t UpdateTarget::GetStandaloneUpdateTarget(uint32_t* target) {
    return GetComputerTarget(__func__, target);
}

ozra::result_t UpdateTarget::GetHarborUpdateTarget(uint32_t* target) try {
    if (!target) {
        return ozra::eInvalidArgument;
    }
    *target = kMaxUpdateTarget;
    if (const ozra::result_t result = CreateHarborTargetProvider(Locator())->GetHarborUpdateTarget(target);
        result != ozra::eNotReady) {
        OZRA_CHECK_RESULT(result);
    }
    return ozra::sOk;
} catch (...) {
    OZRA_TRACE(Tracer(), kError) << "Failed to get harbor update target, set target to maximum value.";
    *target = kMaxUpdateTarget;
    ozra::ManageExceptionWithLocator(Locator(), kPrefix, "GetHarborUpdateTarget: ");
    return ozra::sOk;
}

ozra::result_t UpdateTarget::GetCommonUpdateTarget(uint32_t* target) {
    return connector::IsCourierModeAvailable(Locator()) ? GetHarborUpdateTarget(target) : GetUpdateTarget(target);
}

ozra::result_t UpdateTarget::GetComputerTarget(const char* operation, uint32_t* target) try {
    if (!target) {
        return ozra::eInvalidArgument;
    }
    if (computerTarget_ == 0) {
        const auto words = std::bit_cast<std::array<uint32_t, 4>>(ExpandGuidVariable(Locator(), u"%PCID%"));
        computerTarget_ = (words[0] ^ words[2]) & kMaxUpdateTarget;
    }
    *target = computerTarget_;
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(Locator(), kPrefix, operation, ": ");
}

}  // namespace product::update
