#pragma once

#include "product/web/certificate_pages.h"

namespace product::web {

inline constexpr SslResult kSslRevocationOffline = 0x80010003;
inline constexpr SslResult kSslCustomRootCa = 0x80080004;

constexpr SslResult MaskSslResult(SslResult result) noexcept {
    return result & 0x800fffff;
}

/// `eNotFound` for a masked code that has no text of its own.
[[nodiscard]] ozra::result_t GetSslResultStringId(SslResult masked, std::string_view& stringId) noexcept;

/// The localization key of the text that explains any result.
std::string_view GetReasonDescription(SslResult result) noexcept;

}  // namespace product::web
