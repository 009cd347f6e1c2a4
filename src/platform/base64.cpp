#include "platform/base64.h"

#include <array>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include "ozra/exception.h"

namespace ozra {
namespace base64 {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
constexpr uint8_t kPadding = 64;
constexpr uint8_t kInvalid = 65;

constexpr auto kDecodeTable = [] {
    std::array<uint8_t, 128> table{};
    table.fill(kInvalid);
    for (size_t value = 0; value < kAlphabet.size(); ++value) {
        table[kAlphabet[value]] = value;
    }
    return table;
}();

class DecodeCursor {
public:
    DecodeCursor(std::string_view text, uint32_t options) noexcept : rest_(text), options_(options) { Advance(); }

    bool HasValue() const noexcept { return hasValue_; }

    /// Decodes up to four characters into one to three bytes.
    void AppendQuantum(bytes_t& bytes) {
        const uint8_t c0 = Take(kPadding);
        if (!HasValue()) {
            throw std::out_of_range("Base64 encoded sequence unexpectedly ended after byte 0");
        }
        const uint8_t c1 = Take(kPadding);
        const uint8_t c2 = TakeOrPad(kInvalid, "Base64 encoded sequence unexpectedly ended after byte 1");
        const uint8_t c3 = TakeOrPad(kInvalid, "Base64 encoded sequence unexpectedly ended after byte 2");
        if (c2 == kPadding && c3 != kPadding) {
            throw text::bad_base64_character_exception(OZRA_HERE);
        }
        if (c3 == kPadding && HasValue()) {
            throw std::out_of_range("Base64 encoded sequence unexpectedly continues after padding characters!");
        }
        bytes.push_back(c0 << 2 | c1 >> 4);
        if (c2 != kPadding) {
            bytes.push_back(c1 << 4 | c2 >> 2);
        }
        if (c3 != kPadding) {
            bytes.push_back(c2 << 6 | c3);
        }
    }

private:
    void Advance() noexcept {
        hasValue_ = false;
        while (!hasValue_ && !rest_.empty()) {
            const auto character = static_cast<uint8_t>(rest_.front());
            rest_.remove_prefix(1);
            const uint8_t value = character < kDecodeTable.size() ? kDecodeTable[character] : kInvalid;
            if (value < kPadding || !(options_ & (value == kPadding ? kSkipPadding : kSkipInvalid))) {
                current_ = value;
                hasValue_ = true;
            }
        }
    }

    /// The current value, which must be below `limit`.
    uint8_t Take(uint8_t limit) {
        const uint8_t value = hasValue_ ? current_ : kInvalid;
        if (value >= limit) {
            throw text::bad_base64_character_exception(OZRA_HERE);
        }
        Advance();
        return value;
    }

    /// Where padding is skipped, the end of the text stands for it.
    uint8_t TakeOrPad(uint8_t limit, const char* truncated) {
        if (HasValue()) {
            return Take(limit);
        }
        if (!(options_ & kSkipPadding)) {
            throw std::out_of_range(truncated);
        }
        return kPadding;
    }

    std::string_view rest_;
    uint8_t current_ = kInvalid;
    bool hasValue_ = false;
    uint32_t options_;
};

}  // namespace

bytes_t Decode(std::string_view text, uint32_t options) {
    bytes_t bytes(abi_v1_allocator(), (text.size() + 3) / 4 * 3);
    for (DecodeCursor cursor(text, options); cursor.HasValue();) {
        cursor.AppendQuantum(bytes);
    }
    return bytes;
}

string_t Encode(std::span<const uint8_t> bytes) {
    string_t text(abi_v1_allocator(), (bytes.size() + 2) / 3 * 4);
    while (!bytes.empty()) {
        const size_t count = std::min<size_t>(bytes.size(), 3);
        uint32_t group = 0;
        for (size_t i = 0; i < count; ++i) {
            group |= bytes[i] << (16 - 8 * i);
        }
        for (size_t i = 0; i < 4; ++i) {
            text.push_back(kAlphabet[i <= count ? (group >> (18 - 6 * i)) & 0x3f : kPadding]);
        }
        bytes = bytes.subspan(count);
    }
    return text;
}

}  // namespace base64

result_t text::Base64Decode(std::string_view text, bytes_t& bytes) try {
    namespace iterators = boost::archive::iterators;
    using Decoder = iterators::transform_width<iterators::binary_from_base64<const char*>, 8, 6>;

    // The iterator would read past the end to complete a byte from a single last character.
    if (text.size() % 4 == 1) {
        return eInvalidArgument;
    }
    bytes_t decoded(bytes.get_allocator(), text.size() / 4 * 3 + 2);
    ScopeExitCall wipe([&] { SecureZero(decoded); });
    for (Decoder next(text.data()), end(text.data() + text.size()); next != end; ++next) {
        decoded.push_back(*next);
    }
    bytes.swap(decoded);
    return sOk;
} catch (const boost::archive::iterators::dataflow_exception&) {
    return eInvalidArgument;
}

}  // namespace ozra
