#pragma once

#include <array>
#include <compare>
#include <cstdint>

namespace ozra {

/// A GUID in text order: byte i is the i-th pair of digits of the 8-4-4-4-12 form. All zeros means no id.
struct guid_t {
    std::array<uint8_t, 16> bytes = {};

    bool empty() const noexcept { return *this == guid_t{}; }
    friend auto operator<=>(const guid_t&, const guid_t&) noexcept = default;
};
static_assert(sizeof(guid_t) == 16);

}  // namespace ozra
