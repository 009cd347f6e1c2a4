#include "services/identity/product_instance_id_impl.h"

#include "common/registry_paths.h"
#include "platform/registry.h"

namespace product {

using namespace ozra;

result_t ProductInstanceIdImpl::GetId(wstring_t* id) {
    constexpr const char* kPrefix = "product::ProductInstanceIdImpl::GetId: ";
    constexpr const char16_t* kValueName = u"DriversInstanceId";
    const auto fail = [this](uint32_t line, const char* call, DWORD error, const char* what, const char16_t* subject) {
        OZRA_TRACE(Tracer(), kError) << trace::FormatCheckExpression{__FILE__, line, call, "OZRA_SUCCEEDED(_result)"}
                                     << "result = " << trace::FormatSystemResult{error} << kPrefix << what << subject;
        return ResultFromWin32Error(error);
    };

    if (!id) {
        return eInvalidArgument;
    }
    ScopedRegKey key;
    if (const DWORD error = RegOpenLocalMachineKey(key, registry::kEnvironmentSubKey, KEY_READ)) {
        return fail(__LINE__, "RegOpenLocalMachineKey(key, registry::kEnvironmentSubKey, KEY_READ)", error,
                    "Failed to open product environment key: ", registry::kEnvironmentSubKey);
    }
    if (const DWORD error = RegQueryValueHelper(key.get(), kValueName, *id)) {
        return fail(__LINE__, "RegQueryValueHelper(key.get(), kValueName, *id)", error, "Failed to read value of ",
                    kValueName);
    }
    OZRA_TRACE(Tracer(), kDetail) << kPrefix << "current drivers instance id = " << *id;
    return sOk;
}

}  // namespace product
