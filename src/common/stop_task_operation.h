#pragma once

#include <cstdint>
#include <string_view>

namespace helpers {

bool IsProtectionComponentName(std::string_view name) noexcept;
bool IsControlComponentName(std::string_view name) noexcept;

/// The operation that `IAuthorizationService` must allow before the task of this name is stopped.
uint32_t GetStopTaskOperationId(std::string_view name) noexcept;

}  // namespace helpers
