#include "services/identity/detect_processing_mode_settings_impl.h"

#include "ozra/system/sync.h"
#include "platform/env_helpers.h"

using namespace ozra;
using product::ProcessingMode;

namespace {

constexpr const char* kFunction =
    "system_interceptors::required::product_settings::`anonymous-namespace'::GetProcessingModeNoException";

constinit OnceValue<ProcessingMode> cachedMode;

ProcessingMode GetProcessingModeNoException(IServiceLocator* locator) try {
    const auto tracer = GetInterface<ITracer>(locator);
    const bool informOnly = ExpandEnvironment(*GetInterface<IEnvironment>(locator), u"%InformOnlyMode%") == u"1";
    OZRA_TRACE(tracer, kFlow) << kFunction << ": detect processing mode is = " << informOnly;
    return informOnly ? ProcessingMode::kInformOnly : ProcessingMode::kNormal;
} catch (const std::exception&) {
    ManageExceptionWithLocator(locator, kFunction);
    return ProcessingMode::kNormal;
}

}  // namespace

result_t DetectProcessingModeSettings::GetProcessingMode(ProcessingMode* mode) {
    if (!mode) {
        return eInvalidArgument;
    }
    *mode = cachedMode.Get([this] { return GetProcessingModeNoException(Locator()); });
    return sOk;
}
