#pragma once

#include <array>
#include <bit>
#include <cstddef>

namespace test {

/// The slot of a virtual operation, by the compiler's own numbering.
template <class Member>
size_t SlotOf(Member member) {
    return std::bit_cast<std::array<size_t, 2>>(member)[0] / sizeof(void*);
}

}  // namespace test
