#pragma once

#include <cstring>

#include "ozra/exception.h"
#include "ozra/types/vector.h"

/// Key and hash parameters are byte vectors, also when they hold a 32-bit number.
namespace brivan_common::crypto_provider {

template <class T = uint32_t>
T FromParameterValue(std::span<const uint8_t> bytes) {
    static_assert(sizeof(T) == 4);
    OZRA_CHECK(bytes.size() == sizeof(T));
    T value;
    std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

template <class T>
ozra::bytes_t ToParameterValue(T value) {
    static_assert(sizeof(T) == 4);
    const auto* first = reinterpret_cast<const uint8_t*>(&value);
    return {first, first + sizeof(value)};
}

}  // namespace brivan_common::crypto_provider
