#include "ozra/text/convert.h"

#include <cwchar>
#include <optional>
#include <typeinfo>

#include "ozra/exception.h"

namespace ozra::text {
namespace {

constexpr char32_t kFirstHighSurrogate = 0xd800;
constexpr char32_t kFirstLowSurrogate = 0xdc00;
constexpr char32_t kSurrogateBits = 0x3ff;
constexpr char32_t kFirstSupplementary = 0x10000;

size_t Utf8LengthOf(char32_t codePoint) noexcept {
    if (codePoint < 0x800) {
        return codePoint < 0x80 ? 1 : 2;
    }
    if (codePoint > kMaxCodePoint) {
        return 0;
    }
    return codePoint < kFirstSupplementary ? 3 : 4;
}

/// Removes one sequence from a non-empty text. A byte that is no continuation goes with the sequence it spoils.
std::optional<char32_t> TakeUtf8Sequence(std::string_view& text) noexcept {
    const auto takeByte = [&text] {
        const auto byte = static_cast<uint8_t>(text.front());
        text.remove_prefix(1);
        return byte;
    };
    const uint8_t lead = takeByte();
    if (lead < 0x80) {
        return lead;
    }
    if (lead < 0xc0 || lead >= 0xf8) {
        return std::nullopt;
    }
    int following = 1 + static_cast<int>(lead >= 0xe0) + static_cast<int>(lead >= 0xf0);
    char32_t codePoint = lead & (0x3f >> following);
    for (; following > 0; --following) {
        const uint8_t byte = text.empty() ? 0 : takeByte();
        if ((byte & 0xc0) != 0x80) {
            return std::nullopt;
        }
        codePoint = codePoint << 6 | (byte & 0x3f);
    }
    return codePoint <= kMaxCodePoint ? std::optional(codePoint) : std::nullopt;
}

// Each walker hands the converted pieces of a text to `emit`, and answers false at the first bad character.
constexpr auto kWalkStrictUtf8 = [](std::string_view text, auto emit) {
    while (!text.empty()) {
        const size_t before = text.size();
        const std::optional<char32_t> codePoint = TakeUtf8Sequence(text);
        if (!codePoint || Utf8LengthOf(*codePoint) != before - text.size()) {
            return false;
        }
        emit(EncodeUtf16(*codePoint).view());
    }
    return true;
};

constexpr auto kWalkToMultibyte = [](std::u16string_view text, auto emit) {
    while (!text.empty()) {
        const EncodedCharacter<char> encoded = EncodeMultibyte(TakeCodePoint(text));
        if (encoded.size == 0) {
            return false;
        }
        emit(encoded.view());
    }
    return true;
};

constexpr auto kWalkFromMultibyte = [](std::string_view text, auto emit) {
    while (!text.empty()) {
        char16_t character = 0;
        const size_t used = DecodeMultibyte(text, &character);
        if (used == 0) {
            return false;
        }
        emit(std::u16string_view(&character, 1));
        text.remove_prefix(used);
    }
    return true;
};

/// Counts, has `makeRoom(count)` supply the buffer, then converts.
template <class Text, class Walk, class MakeRoom>
result_t Convert(Text text, Walk walk, MakeRoom makeRoom) noexcept try {
    size_t room = 0;
    if (!walk(text, [&](auto piece) { room += piece.size(); })) {
        return eInvalidArgument;
    }
    auto* next = makeRoom(room);
    // Another thread may have changed the locale between the passes, so the room is the limit.
    const bool converted = walk(text, [&](auto piece) {
        const size_t copied = piece.copy(next, room);
        next += copied;
        room -= copied;
    });
    return converted ? sOk : eInvalidArgument;
} catch (...) {
    return eOutOfMemory;
}

template <class String, class Text, class Walk>
result_t ConvertInto(String& target, size_t position, Text text, Walk walk) noexcept {
    return Convert(text, walk, [&](size_t count) {
        target.resize(position + count);
        return target.data() + position;
    });
}

template <class String, class Text, class Walk>
String ConvertOrThrow(Text text, Walk walk) {
    String target;
    const result_t result = ConvertInto(target, 0, text, walk);
    if (result == eOutOfMemory) {
        throw std::bad_alloc();
    }
    if (Failed(result)) {
        throw std::bad_cast();
    }
    return target;
}

}  // namespace

char32_t TakeCodePoint(std::u16string_view& text) noexcept {
    const char32_t first = text[0];
    const char32_t second = text.size() > 1 ? text[1] : 0;
    if ((first & ~kSurrogateBits) != kFirstHighSurrogate || (second & ~kSurrogateBits) != kFirstLowSurrogate) {
        text.remove_prefix(1);
        return first;
    }
    text.remove_prefix(2);
    return kFirstSupplementary + ((first & kSurrogateBits) << 10) + (second & kSurrogateBits);
}

EncodedCharacter<char16_t> EncodeUtf16(char32_t codePoint) noexcept {
    if (codePoint < kFirstSupplementary) {
        return {{static_cast<char16_t>(codePoint)}, 1};
    }
    if (codePoint > kMaxCodePoint) {
        return {};
    }
    return {{static_cast<char16_t>(kFirstHighSurrogate + ((codePoint - kFirstSupplementary) >> 10)),
             static_cast<char16_t>(kFirstLowSurrogate + (codePoint & kSurrogateBits))},
            2};
}

EncodedCharacter<char> EncodeUtf8(char32_t codePoint) noexcept {
    static constexpr uint8_t kLeadMarks[] = {0, 0x00, 0xc0, 0xe0, 0xf0};
    EncodedCharacter<char> encoded{{}, Utf8LengthOf(codePoint)};
    for (size_t i = encoded.size; i > 1; --i, codePoint >>= 6) {
        encoded.units[i - 1] = static_cast<char>(0x80 | (codePoint & 0x3f));
    }
    encoded.units[0] = static_cast<char>(kLeadMarks[encoded.size] | codePoint);
    return encoded;
}

EncodedCharacter<char> EncodeMultibyte(char32_t codePoint) noexcept {
    if (codePoint == 0) {
        return {{}, 1};
    }
    EncodedCharacter<char> encoded;
    mbstate_t state{};
    if (codePoint >= kFirstSupplementary ||
        ::wcrtomb_s(&encoded.size, encoded.units, sizeof(encoded.units), static_cast<wchar_t>(codePoint), &state) !=
            0 ||
        encoded.size > sizeof(encoded.units)) {
        return {};
    }
    return encoded;
}

size_t DecodeMultibyte(std::string_view text, char16_t* character) noexcept {
    if (text.starts_with('\0')) {
        *character = 0;
        return 1;
    }
    mbstate_t state{};
    const size_t used = std::mbrtowc(AsWide(character), text.data(), text.size(), &state);
    return used <= text.size() ? used : 0;
}

size_t Utf8Length(std::u16string_view text) noexcept {
    size_t length = 0;
    while (!text.empty()) {
        length += Utf8LengthOf(TakeCodePoint(text));
    }
    return length;
}

void WriteUtf8(std::u16string_view text, char* target) noexcept {
    while (!text.empty()) {
        if (const char32_t codePoint = TakeCodePoint(text); codePoint < 0x80) {
            *target++ = static_cast<char>(codePoint);
        } else {
            const EncodedCharacter<char> encoded = EncodeUtf8(codePoint);
            target += encoded.view().copy(target, encoded.size);
        }
    }
}

result_t Utf16ToUtf8(std::u16string_view text, string_t& target) noexcept try {
    target.resize(Utf8Length(text));
    WriteUtf8(text, target.data());
    return sOk;
} catch (const std::exception&) {
    return eOutOfMemory;
}

string_t ToUtf8(std::u16string_view text) {
    string_t result;
    if (Failed(Utf16ToUtf8(text, result))) {
        throw std::bad_alloc();
    }
    return result;
}

void Utf8ToUtf16(std::string_view text, wstring_t& target) {
    while (!text.empty()) {
        target.append(EncodeUtf16(TakeUtf8Sequence(text).value_or(kReplacementCharacter)).view());
    }
}

string_t ConvertUtf16ToMultibyte(std::u16string_view text) {
    return ConvertOrThrow<string_t>(text, kWalkToMultibyte);
}

std::string ConvertUtf16ToMultibyteStd(std::u16string_view text) {
    return ConvertOrThrow<std::string>(text, kWalkToMultibyte);
}

result_t MultibyteToUtf16(std::string_view text, wstring_t& target, size_t position) noexcept {
    return ConvertInto(target, position, text, kWalkFromMultibyte);
}

result_t MultibyteToUtf16(std::string_view text, ScopedHeapMemory& block) noexcept {
    return Convert(text, kWalkFromMultibyte, [&](size_t count) {
        block.reset(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, (count + 1) * sizeof(char16_t)));
        if (!block) {
            throw std::bad_alloc();
        }
        return static_cast<char16_t*>(block.get());
    });
}

wstring_t MultibyteToUtf16(std::string_view text) {
    return ConvertOrThrow<wstring_t>(text, kWalkFromMultibyte);
}

}  // namespace ozra::text

ozra::wstring_t platform::util::Utf8ToWide(std::string_view text) {
    ozra::wstring_t result;
    OZRA_CHECK_RESULT(ozra::text::ConvertInto(result, 0, text, ozra::text::kWalkStrictUtf8));
    return result;
}
