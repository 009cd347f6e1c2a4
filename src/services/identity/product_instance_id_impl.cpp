#include "services/identity/product_instance_id_impl.h"

#include "common/registry_paths.h"
#include "platform/registry.h"

namespace product {

using namespace ozra;

result_t ProductInstanceIdImpl::GetId(wstring_t* id) {
    constexpr const char* kPrefix = "product::ProductInstanceIdImpl::GetId: ";
    constexpr const char16_t* kValueName = u"DriversInstanceId";
    if (!id) {
        return eInvalidArgument;
    }
    // The traces show the system's error, from which the result is mapped.
    ScopedRegKey key;
    if (const DWORD error = RegOpenLocalMachineKey(key, registry::kEnvironmentSubKey, KEY_READ)) {
        return trace::detail::TraceIfFailedBecause(
            Tracer(), OZRA_HERE, "RegOpenLocalMachineKey(key, registry::kEnvironmentSubKey, KEY_READ)",
            trace::kSucceededCondition, ResultFromWin32Error(error), trace::FormatSystemResult{error}, kPrefix,
            "Failed to open product environment key: ", registry::kEnvironmentSubKey);
    }
    if (const DWORD error = RegQueryValueHelper(key.get(), kValueName, *id)) {
        return trace::detail::TraceIfFailedBecause(
            Tracer(), OZRA_HERE, "RegQueryValueHelper(key.get(), kValueName, *id)", trace::kSucceededCondition,
            ResultFromWin32Error(error), trace::FormatSystemResult{error}, kPrefix, "Failed to read value of ",
            kValueName);
    }
    OZRA_TRACE(Tracer(), kDetail) << kPrefix << "current drivers instance id = " << *id;
    return sOk;
}

}  // namespace product
