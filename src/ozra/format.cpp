#include "ozra/text/format.h"

#include <algorithm>
#include <ostream>

namespace ozra::text {
namespace {

constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

struct WideStreamTarget {
    using value_type = char16_t;

    void append(const char16_t* text, size_t count) { stream.write(AsWide(text), static_cast<std::streamsize>(count)); }

    std::wostream& stream;
};

}  // namespace

void IntegerText::Build(uint64_t magnitude, bool negative, uint32_t radix, bool showBase) noexcept {
    radix = std::clamp<uint32_t>(radix, 2, kDigits.size());
    if (negative) {
        prefix_ = "-";
    } else if (showBase && (radix == 16 || radix == 8)) {
        prefix_ = radix == 16 ? "0x" : "0";
    }
    // 64-bit division is a library call here, so it is used only while the value needs it.
    for (; magnitude > UINT32_MAX; magnitude /= radix) {
        digits_[--first_] = kDigits[magnitude % radix];
    }
    auto rest = static_cast<uint32_t>(magnitude);
    do {
        digits_[--first_] = kDigits[rest % radix];
        rest /= radix;
    } while (rest != 0);
}

void WriteHex(std::wostream& stream, uint32_t value) {
    WideStreamTarget target{stream};
    TextWriter(target) << "0x" << Hex(value);
}

void WriteHex(std::wostream& stream, std::span<const uint8_t> bytes) {
    WideStreamTarget target{stream};
    TextWriter writer(target, {.width = 2, .base = 16, .fill = U'0'});
    FormatRange(writer, bytes.begin(), bytes.end(), "");
}

}  // namespace ozra::text
