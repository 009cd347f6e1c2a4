#pragma once

// Account names for security identifiers, which are given as the bytes of the platform's SID structure.

#include <span>

#include "ozra/system/windows.h"
#include "ozra/types/string.h"

namespace product {

/// "domain\name", with the backslash also when the domain is empty. Leaves its outputs untouched on failure.
[[nodiscard]] ozra::result_t AccountNameFromSid(std::span<const uint8_t> sid, ozra::wstring_t& name,
                                                SID_NAME_USE& use) noexcept;

/// The same, but the names of the service accounts are looked up only once.
[[nodiscard]] ozra::result_t GetAccountNameForSid(std::span<const uint8_t> sid, ozra::wstring_t& name) noexcept;

/// LocalSystem, LocalService or NetworkService.
bool IsServiceAccountSid(std::span<const uint8_t> sid) noexcept;

}  // namespace product
