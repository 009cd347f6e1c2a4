#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace test {

/// The three words of a Tessel string or vector: its block, its length and its room. All zero when it holds nothing
/// and has allocated nothing.
template <class Holder>
std::array<uint32_t, 3> WordsOf(const Holder& holder) {
    static_assert(sizeof(Holder) == 12);
    std::array<uint32_t, 3> words;
    std::memcpy(words.data(), &holder, sizeof(words));
    return words;
}

}  // namespace test
