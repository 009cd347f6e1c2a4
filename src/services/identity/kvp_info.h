#pragma once

#include "ozra/system/windows.h"
#include "ozra/types/string.h"

namespace vestra::virtual_machine {

/// Where Hyper-V publishes its key-value pairs to a guest.
inline constexpr const char16_t* kGuestParametersKey = u"SOFTWARE\\Microsoft\\Virtual Machine\\Guest\\Parameters";
inline constexpr REGSAM kGuestParametersAccess = KEY_READ | KEY_WOW64_64KEY;

/// One of those values. Throws when it cannot be read.
ozra::string_t ReadKvpValue(const char* name);

}  // namespace vestra::virtual_machine
