/*
 * Implements the text functions that are looked up by id: setting, converting and comparing
 * strings. Input is decoded to UTF-16 first, and a conversion is then encoded from there into the
 * target code page. `CompareString` also logs what it was given to a list shared by the whole
 * process, which `TakeComparisons` empties.
 */
#include "host/tessel/text.h"

#include <mutex>
#include <sstream>

#include "ozra/text/string_ops.h"
#include "tessel/root.h"
#include "tessel/string.h"

namespace host {
namespace {

using tessel::CodePage;

template <class Char>
std::basic_string_view<Char> View(const void* text, uint32_t size) {
    const auto* characters = static_cast<const Char*>(text);
    // A size of 14 bytes gives 7 UTF-16 units, and an odd last byte is dropped. With size 0 the
    // text must not be null, since its terminator is searched for.
    return {characters, size == 0 ? std::char_traits<Char>::length(characters) : size / sizeof(Char)};
}

bool IsWholeText(uint32_t start, uint32_t count) {
    return start == 0 && count == tessel::kWholeText;
}

// Every host shares the text functions, so they share what the comparison was given.
std::mutex comparisonsMutex;
std::vector<std::string> comparisons;

void KeepComparison(const TesselString& string, uint32_t start, uint32_t count, std::u16string_view text, uint32_t size,
                    CodePage codePage, uint32_t flags, const uint32_t* difference) {
    std::ostringstream call;
    // Going back to `std::dec` matters for the difference word that follows: without it, 26 would
    // be logged as 1a.
    call << EncodeText(string.view(), CodePage::kNarrow) << ' ' << start << ' ' << count << ' '
         << EncodeText(text, CodePage::kNarrow) << ' ' << size << ' ' << static_cast<int32_t>(codePage) << " 0x"
         << std::hex << flags << std::dec << ' ';
    if (difference) {
        call << *difference;
    } else {
        call << '-';
    }
    const std::lock_guard lock(comparisonsMutex);
    comparisons.push_back(std::move(call).str());
}

ozra::result_t OZRA_CALL SetString(TesselString* string, uint32_t start, uint32_t count, const void* text,
                                   uint32_t size, CodePage codePage) {
    return IsWholeText(start, count) ? string->Assign(DecodeText(text, size, codePage)) : tessel::eBadRange;
}

ozra::result_t OZRA_CALL ConvertText(void* target, uint32_t capacity, CodePage targetCodePage, const void* text,
                                     uint32_t size, CodePage codePage, uint32_t, uint32_t* needed) {
    return CopyOut(EncodeText(DecodeText(text, size, codePage), targetCodePage), target, capacity, needed);
}

ozra::result_t OZRA_CALL CompareString(const TesselString* string, uint32_t start, uint32_t count, const void* text,
                                       uint32_t size, CodePage codePage, uint32_t flags, uint32_t* difference) {
    const std::u16string other = DecodeText(text, size, codePage);
    // Logged before the range check, so that refused comparisons are kept too, and before
    // `*difference` is overwritten, so that the log shows its value on entry.
    KeepComparison(*string, start, count, other, size, codePage, flags, difference);
    if (!IsWholeText(start, count)) {
        return tessel::eBadRange;
    }
    // Only equality is tested: a difference of 1 doesn't say which text comes first.
    const bool equal = string->view() == other;
    if (difference) {
        // The word alone tells a caller who asks for it, so a caller who reads the result instead is caught.
        *difference = equal ? 0 : 1;
        return ozra::sOk;
    }
    return equal ? ozra::sOk : ozra::eNotMatched;
}

// Typing the parameter as `Function::Type` makes the compiler check each function's signature
// before the cast to `void*` hides it.
template <class Function>
void* IfWanted(uint32_t id, typename Function::Type function, void* otherwise) {
    return id == Function::kId ? reinterpret_cast<void*>(function) : otherwise;
}

}  // namespace

std::u16string DecodeText(const void* text, uint32_t size, CodePage codePage) {
    if (codePage == CodePage::kUtf16) {
        return std::u16string(View<char16_t>(text, size));
    }
    ozra::wstring_t wide;
    ozra::text::Utf8ToUtf16(View<char>(text, size), wide);
    return std::u16string(wide.view());
}

// UTF-16 comes out as its raw bytes, two for each unit, so "ab" becomes a string of 4 bytes.
std::string EncodeText(std::u16string_view text, CodePage codePage) {
    return codePage == CodePage::kUtf16 ? std::string(ozra::AsText(ozra::AsBytes(text)))
                                        : std::string(ozra::text::ToUtf8(text).view());
}

ozra::result_t CopyOut(std::string_view bytes, void* buffer, uint32_t capacity, uint32_t* needed) {
    // Set before the capacity check, so a caller can ask for the size first: 5 bytes with a
    // capacity of 4 leave 5 here and the buffer untouched. No terminator is added.
    if (needed) {
        *needed = bytes.size();
    }
    if (capacity < bytes.size()) {
        return ozra::eBufferTooSmall;
    }
    bytes.copy(static_cast<char*>(buffer), bytes.size());
    return ozra::sOk;
}

std::vector<std::string> TakeComparisons() {
    const std::lock_guard lock(comparisonsMutex);
    return std::exchange(comparisons, {});
}

void* FindTextFunction(uint32_t id) {
    void* found = IfWanted<tessel::SetStringFunction>(id, SetString, nullptr);
    found = IfWanted<tessel::ConvertTextFunction>(id, ConvertText, found);
    return IfWanted<tessel::CompareStringFunction>(id, CompareString, found);
}

}  // namespace host
