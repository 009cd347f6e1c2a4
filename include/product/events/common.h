#pragma once

#include <array>
#include <optional>

#include "ozra/serialization/anyptr.h"

namespace product {

using Digest16 = std::array<uint8_t, 16>;
using Digest32 = std::array<uint8_t, 32>;

// An optional field is its value followed by a presence byte.
static_assert(sizeof(std::optional<Digest16>) == 17 && sizeof(std::optional<uint16_t>) == 4);

/// One of a family of structures that share a layout and differ in their serialization id.
template <class Layout, ozra::serid_t kId>
struct Tagged : Layout {
    static constexpr ozra::serid_t kSerId = kId;
};

/// The layout of an event whose content this module never reads.
struct UnreadEvent {};

}  // namespace product
