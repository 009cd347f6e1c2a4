/*
 * Folds bytes into a running CRC with one table lookup each; the table is computed at compile
 * time, and data may be fed in pieces by passing each result into the next call.
 */
#include "platform/crc32.h"

#include <array>

namespace {

constexpr uint32_t kReflectedPolynomial = 0xedb88320;

constexpr auto kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t entry = byte;
        for (int bit = 0; bit < 8; ++bit) {
            entry = (entry >> 1) ^ (entry & 1 ? kReflectedPolynomial : 0);
        }
        table[byte] = entry;
    }
    return table;
}();

}  // namespace

uint32_t Crc32Update(uint32_t value, std::span<const uint8_t> bytes) noexcept {
    for (const uint8_t byte : bytes) {
        value = kTable[(value ^ byte) & 0xff] ^ (value >> 8);
    }
    return value;
}
