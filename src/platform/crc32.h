#pragma once

#include <cstdint>
#include <span>

/// The table step of the IEEE CRC-32, without the usual inversions before and after.
uint32_t Crc32Update(uint32_t value, std::span<const uint8_t> bytes) noexcept;
