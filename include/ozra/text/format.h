#pragma once

// The formatting engine for messages.
//
//     ozra::text::TextWriter(message) << "code 0x" << ozra::text::Hex(code) << ", try " << ozra::text::Decimal(n, 2,
//     '0');

#include <concepts>
#include <iosfwd>
#include <span>
#include <string_view>

#include "ozra/text/convert.h"

namespace ozra {
namespace text {

struct FormatSpec {
    static constexpr int32_t kLeft = -1;
    static constexpr int32_t kInternal = 0;  ///< Padding between the prefix and the digits.
    static constexpr int32_t kRight = 1;

    uint32_t width = 0;  ///< The least number of characters, prefix included.
    uint32_t base = 10;
    int32_t precision = -1;  ///< The most characters of a text; negative for all of it.
    int32_t alignment = kRight;
    char32_t fill = U' ';
    bool showBase = false;
};

/// A value with a format of its own.
template <class T>
struct Formatted {
    T value;
    FormatSpec spec;
};

/// Lower-case digits without a prefix.
constexpr Formatted<uint32_t> Hex(uint32_t value, uint32_t width = 8, char32_t fill = U'0') noexcept {
    return {value, {.width = width, .base = 16, .fill = fill}};
}
constexpr Formatted<uint64_t> Hex64(uint64_t value) noexcept {
    return {value, {.base = 16}};
}
constexpr Formatted<uint32_t> Decimal(uint32_t value, uint32_t width, char32_t fill = U' ') noexcept {
    return {value, {.width = width, .fill = fill}};
}

/// Integers that are written as numbers: bytes are, characters are not.
template <class T>
concept Number = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
                 !std::same_as<T, char16_t>;

/// The sign or base prefix and the digits of one integer.
class IntegerText {
public:
    /// Only base 10 has a sign; other bases show the value's bits.
    template <Number T>
    IntegerText(T value, uint32_t radix, bool showBase) noexcept {
        using Unsigned = std::make_unsigned_t<T>;
        const auto bits = static_cast<Unsigned>(value);
        const bool negative = std::is_signed_v<T> && radix == 10 && (bits >> (sizeof(T) * 8 - 1)) != 0;
        Build(negative ? static_cast<Unsigned>(0 - bits) : bits, negative, radix, showBase);
    }

    std::string_view Prefix() const noexcept { return prefix_; }
    std::string_view Digits() const noexcept { return {digits_ + first_, sizeof(digits_) - first_}; }

private:
    void Build(uint64_t magnitude, bool negative, uint32_t radix, bool showBase) noexcept;

    std::string_view prefix_;
    char digits_[64];
    size_t first_ = sizeof(digits_);
};

/// Appends items to a target: anything with a `value_type` (`char` or `char16_t`) and `append(pointer, count)`.
/// Throws what the target throws.
template <class Target>
class TextWriter {
public:
    using Char = typename Target::value_type;
    static constexpr bool kWide = sizeof(Char) == sizeof(char16_t);

    explicit TextWriter(Target& target, const FormatSpec& spec = {}) noexcept : target_(target), spec_(spec) {}

    FormatSpec& Spec() noexcept { return spec_; }

    // Each returns the number of characters written. A null pointer is an empty text.
    size_t Write(const char* text) { return Write(Terminated(text)); }
    size_t Write(std::string_view text) { return WriteItem({}, Clipped(text)); }
    size_t Write(char character) { return Write(std::string_view(&character, 1)); }
    size_t Write(const char16_t* text) requires kWide { return Write(Terminated(text)); }
    size_t Write(std::u16string_view text) requires kWide { return WriteItem({}, Clipped(text)); }
    template <Number T>
    size_t Write(T value) {
        const IntegerText text(value, spec_.base, spec_.showBase);
        return WriteItem(text.Prefix(), text.Digits());
    }
    template <class T>
    size_t Write(const Formatted<T>& item) {
        return TextWriter(target_, item.spec).Write(item.value);
    }

    template <class T>
    TextWriter& operator<<(const T& item) {
        Write(item);
        return *this;
    }

    /// Writes a prefix and a body, padded to the width.
    template <class BodyChar>
    size_t WriteItem(std::string_view prefix, std::basic_string_view<BodyChar> body) {
        const size_t length = prefix.size() + body.size();
        const size_t padding = spec_.width > length ? spec_.width - length : 0;
        size_t written = spec_.alignment > 0 ? Pad(padding) : 0;
        written += Append(prefix);
        written += spec_.alignment == 0 ? Pad(padding) : 0;
        written += Append(body);
        return written + (spec_.alignment < 0 ? Pad(padding) : 0);
    }

private:
    template <class C>
    std::basic_string_view<C> Terminated(const C* text) const noexcept {
        size_t length = 0;
        while (text && length < static_cast<size_t>(spec_.precision < 0 ? -1 : spec_.precision) &&
               text[length] != C()) {
            ++length;
        }
        return {text, length};
    }
    template <class C>
    std::basic_string_view<C> Clipped(std::basic_string_view<C> text) const noexcept {
        return spec_.precision < 0 ? text : text.substr(0, spec_.precision);
    }

    /// A narrow text for a wide target is widened byte by byte, up to the first byte that is no whole character.
    template <class C>
    size_t Append(std::basic_string_view<C> text) {
        if constexpr (std::is_same_v<C, Char>) {
            target_.append(text.data(), text.size());
            return text.size();
        } else {
            size_t written = 0;
            for (char16_t unit = 0; written < text.size() && DecodeMultibyte(text.substr(written, 1), &unit) == 1;
                 ++written) {
                target_.append(&unit, 1);
            }
            return written;
        }
    }

    /// No padding when the fill character takes more than one of the target's units.
    size_t Pad(size_t count) {
        if (count == 0) {
            return 0;
        }
        EncodedCharacter<Char> fill;
        if constexpr (kWide) {
            fill = EncodeUtf16(spec_.fill);
        } else {
            fill = EncodeMultibyte(spec_.fill);
        }
        if (fill.size != 1) {
            return 0;
        }
        for (size_t i = 0; i < count; ++i) {
            target_.append(fill.units, 1);
        }
        return count;
    }

    Target& target_;
    FormatSpec spec_;
};

/// "0x" and eight hexadecimal digits.
void WriteHex(std::wostream& stream, uint32_t value);
/// Two hexadecimal digits for each byte, and nothing for none.
void WriteHex(std::wostream& stream, std::span<const uint8_t> bytes);

}  // namespace text

/// Writes `value` in `radix` (at most 36) after `prefix`, or after the base's own prefix when none is given.
template <class Target>
size_t FormatInteger(Target& target, uint64_t value, const text::FormatSpec& spec, uint32_t radix,
                     std::string_view prefix = {}) {
    const text::IntegerText integer(value, radix, spec.showBase);
    return text::TextWriter(target, spec).WriteItem(prefix.empty() ? integer.Prefix() : prefix, integer.Digits());
}

/// Writes the elements in the writer's format with `separator` between them, or `emptyText` when there are none.
template <class Target, class Iterator>
size_t FormatRange(text::TextWriter<Target>& writer, Iterator first, Iterator last, std::string_view separator,
                   bool leadingSeparator = false, std::string_view emptyText = {}) {
    const auto plain = [&](std::string_view piece) {
        return writer.Write(text::Formatted<std::string_view>{piece, {}});
    };
    size_t written = first == last ? plain(emptyText) : 0;
    for (bool separate = leadingSeparator; first != last; ++first, separate = true) {
        written += separate ? plain(separator) : 0;
        written += writer.Write(*first);
    }
    return written;
}

}  // namespace ozra
