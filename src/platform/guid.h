#pragma once

#include <span>

#include "ozra/system/windows.h"
#include "ozra/types/guid.h"
#include "ozra/types/string.h"

/// The 36-character form, or the same in braces; either letter case. Throws `std::runtime_error`.
ozra::guid_t ParseGuidText(std::string_view text);
ozra::guid_t ParseGuidText(std::u16string_view text);

namespace ozra {

/// As `ParseGuidText`, but answers `eGuidSyntaxError` and leaves `guid` untouched.
[[nodiscard]] result_t TryParseGuid(std::string_view text, guid_t& guid) noexcept;

/// From the platform's layout, whose first three fields are little-endian.
guid_t GuidFromPlatform(std::span<const uint8_t, 16> bytes) noexcept;
guid_t GuidFromPlatform(const GUID& guid) noexcept;

namespace text {

/// 36 upper-case characters, without braces.
string_t GuidToString(const guid_t& guid);
wstring_t GuidToWideString(const guid_t& guid);

}  // namespace text
}  // namespace ozra
