#include "services/identity/product_instance_id_impl.h"

#include "common/registry_paths.h"
#include "platform/checks.h"
#include "platform/registry.h"

namespace product {

using namespace ozra;

// A failed step traces its failed-check line, then what failed with the system's own error.
result_t ProductInstanceIdImpl::GetId(wstring_t* id) {
    constexpr const char* kPrefix = "product::ProductInstanceIdImpl::GetId: ";
    constexpr const char16_t* kValueName = u"DriversInstanceId";
    if (!id) {
        return eInvalidArgument;
    }
    ScopedRegKey key;
    if (const DWORD error = RegOpenLocalMachineKey(key, registry::kEnvironmentSubKey, KEY_READ)) {
        const result_t result =
            OZRA_TRACE_IF_FAILED_AS(Tracer(), "RegOpenLocalMachineKey(key, registry::kEnvironmentSubKey, KEY_READ)",
                                    ResultFromWin32Error(error));
        OZRA_TRACE(Tracer(), kError) << kPrefix
                                     << "Failed to open product environment key: " << registry::kEnvironmentSubKey
                                     << ", " << trace::FormatSystemResult{error};
        return result;
    }
    if (const DWORD error = RegQueryValueHelper(key.get(), kValueName, *id)) {
        const result_t result = OZRA_TRACE_IF_FAILED_AS(Tracer(), "RegQueryValueHelper(key.get(), kValueName, *id)",
                                                        ResultFromWin32Error(error));
        OZRA_TRACE(Tracer(), kError) << kPrefix << "Failed to read value of " << kValueName << ", "
                                     << trace::FormatSystemResult{error};
        return result;
    }
    OZRA_TRACE(Tracer(), kDetail) << kPrefix << "current drivers instance id = " << *id;
    return sOk;
}

}  // namespace product
