#include "common/variant_conversions.h"

#include <optional>

namespace {

template <class Result, class Convert>
Result ConvertNumber(const ozra::variant_t& value, Convert convert) {
    std::optional<Result> result;
    value.Visit([&]<class T>(const T& held) {
        if constexpr (std::is_arithmetic_v<T>) {
            result = convert(held);
        }
    });
    if (!result) {
        ozra::ThrowBadCast();
    }
    return *result;
}

}  // namespace

uint32_t VariantToUInt32(const ozra::variant_t& value) {
    return ConvertNumber<uint32_t>(value, []<class T>(T number) {
        if constexpr (std::is_floating_point_v<T>) {
            constexpr double kLimit = 0x1p63;
            if (!(number >= -kLimit && number < kLimit)) {
                ozra::ThrowBadCast();
            }
        }
        return static_cast<uint32_t>(static_cast<int64_t>(number));
    });
}

bool VariantToBool(const ozra::variant_t& value) {
    return ConvertNumber<bool>(value, [](auto number) { return static_cast<bool>(number); });
}
