#include "services/identity/kvp_info.h"

#include "ozra/exception.h"
#include "platform/registry.h"

namespace vestra::virtual_machine {

ozra::string_t ReadKvpValue(const char* name) {
    ozra::wstring_t value;
    OZRA_CHECK_RESULT(ozra::ResultFromWin32Error(ozra::RegReadLocalMachineString(
        kGuestParametersKey, kGuestParametersAccess, ozra::ToWideString(name).c_str(), value)));
    return ozra::text::ConvertUtf16ToMultibyte(value);
}

}  // namespace vestra::virtual_machine
