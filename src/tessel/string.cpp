/*
 * Holds UTF-16 text in a block from the root's heap and converts it through the shared text
 * functions. Length and capacity count characters without the terminator, so a block has room for
 * one more than its capacity. Growth goes through Reserve, and SetLength puts the terminator back
 * after an edit. Methods that return a result report failures there, while copy assignment and
 * FromNative throw them.
 */
#include "tessel/string.h"

#include "tessel/buffer.h"
#include "tessel/text_functions.h"

using tessel::CodePage;
using tessel::kWholeText;

namespace {

using Traits = std::char_traits<char16_t>;

// Keeps the block size within 32 bits: with the terminator it comes to 0x7fffffff characters, or
// 0xfffffffe bytes.
constexpr uint32_t kMaxLength = 0x7ffffffe;
constexpr uint32_t kCompareAsName = 0x6000000;

}  // namespace

TesselString& TesselString::operator=(const TesselString& other) {
    if (this == &other) {
        return *this;
    }
    OZRA_CHECK_RESULT(Assign(other));
    return *this;
}

TesselString& TesselString::operator=(TesselString&& other) noexcept {
    if (this != &other) {
        // Leaves this string empty, so the swaps pass that empty state to the source, which stays
        // usable.
        Free();
        std::swap(text_, other.text_);
        std::swap(length_, other.length_);
        std::swap(capacity_, other.capacity_);
    }
    return *this;
}

TesselString TesselString::FromNative(const char16_t* text) {
    TesselString string;
    OZRA_CHECK_RESULT(string.AssignFromNative(text));
    return string;
}

TesselString TesselString::FromNative(const char* text, CodePage codePage) {
    TesselString string;
    OZRA_CHECK_RESULT(string.AssignFromNative(text, codePage));
    return string;
}

ozra::result_t TesselString::Reserve(uint32_t count) {
    if (count <= capacity_) {
        return ozra::sOk;
    }
    // A first block is exact and later ones add half: a request for 20 gives 20 to a string
    // without a block, but 30 to one with capacity 10. The sum is made in 64 bits so that it
    // cannot wrap before the limit is tested.
    const uint64_t capacity = uint64_t{count} + (capacity_ != 0 ? count / 2 : 0);
    if (!TesselRoot::Get()) {
        return ozra::eNotInitialized;
    }
    if (capacity > kMaxLength) {
        return ozra::eInvalidArgument;
    }
    void* block = text_;
    OZRA_RETURN_IF_FAILED(TesselHeap::Reallocate(&block, (capacity + 1) * sizeof(char16_t)));
    text_ = static_cast<char16_t*>(block);
    capacity_ = capacity;
    // The length is unchanged; the call is there to write the terminator that a first block does
    // not have yet.
    SetLength(length_);
    return ozra::sOk;
}

ozra::result_t TesselString::Erase(uint32_t start, uint32_t count) noexcept {
    // Compares by subtraction because start + count could overflow.
    if (start > length_ || (count != kWholeText && count > length_ - start)) {
        return tessel::eBadRange;
    }
    // Number of characters kept after the gap. Erasing 2 from position 1 of "abcdef" gives a tail
    // of 3; "def" moves to position 1 and "adef" remains.
    const uint32_t tail = count == kWholeText ? 0 : length_ - start - count;
    Traits::move(text_ + start, text_ + (length_ - tail), tail);
    SetLength(start + tail);
    return ozra::sOk;
}

void TesselString::Wipe() noexcept {
    if (text_) {
        // Covers the capacity and not just the length, since an earlier, longer text may have left
        // characters behind the current end.
        ozra::SecureZero(text_, capacity_ * sizeof(char16_t));
    }
    SetLength(0);
}

void TesselString::Free() noexcept {
    TesselHeap::Free(std::exchange(text_, nullptr));
    length_ = capacity_ = 0;
}

// A text inside this string is never longer than the capacity, so the block stays where it is.
ozra::result_t TesselString::Assign(std::u16string_view text) {
    if (const ozra::result_t result = Reserve(text.size()); ozra::Failed(result)) {
        // Except for a missing root, every failure is reported as lack of memory, even a length
        // over the limit.
        return result == ozra::eNotInitialized ? result : ozra::eOutOfMemory;
    }
    // Must be a move, since the text may overlap this string's own block.
    Traits::move(text_, text.data(), text.size());
    SetLength(text.size());
    return ozra::sOk;
}

ozra::result_t TesselString::AssignFromObject(TesselStringObject* object) {
    if (!object) {
        return ozra::eInvalidArgument;
    }
    uint32_t size = 0;
    OZRA_RETURN_IF_FAILED(object->GetExportSize(&size, kWholeText, CodePage::kUtf16, 0));
    // Sizes are in bytes here, and fewer than two cannot hold a character.
    if (size < sizeof(char16_t)) {
        return Erase();
    }

    // Exported into a separate string, so a failure leaves this one unchanged.
    TesselString copy;
    OZRA_RETURN_IF_FAILED(copy.Reserve(size / sizeof(char16_t)));
    uint32_t written = size;
    const ozra::result_t result = object->Export(&written, kWholeText, copy.text_, size, CodePage::kUtf16, 0);
    OZRA_RETURN_IF_FAILED(result);
    // Puts a zero at the end of what was written, so the length search on the next line stops
    // inside the block. That search drops an exported terminator: 8 bytes for "abc" give length 4,
    // then 3.
    copy.SetLength(std::min(size, written) / sizeof(char16_t));
    copy.SetLength(Traits::length(copy.text_));
    *this = std::move(copy);
    return result;
}

ozra::result_t TesselString::AssignFromNative(const char16_t* text) {
    return SetText(text, CodePage::kUtf16);
}

ozra::result_t TesselString::AssignFromNative(const char* text, CodePage codePage) {
    return SetText(text, codePage);
}

ozra::result_t TesselString::CopyToBuffer(void* target, uint32_t capacity, CodePage codePage, uint32_t* size) const {
    if (!target) {
        return ozra::eInvalidArgument;
    }
    // Takes the length in bytes and without the terminator, hence the factor and the flag.
    return tessel::CallTextFunction<tessel::ConvertTextFunction>(
        target, capacity, codePage, c_str(), length_ * sizeof(char16_t), CodePage::kUtf16, tessel::kUnterminated, size);
}

ozra::result_t TesselString::CopyToObject(TesselStringObject* object) const {
    return object
               ? object->Import(nullptr, c_str(), length_ * sizeof(char16_t), CodePage::kUtf16, tessel::kUnterminated)
               : ozra::eInvalidArgument;
}

ozra::string_t TesselString::ToNative(CodePage codePage) const {
    return ozra::string_t(TesselStringNativeView(*this, codePage).view());
}

bool TesselString::EqualsText(const char* text) const {
    // Asks for no difference value: the success of the call itself means equal.
    return ozra::Succeeded(tessel::CallTextFunction<tessel::CompareStringFunction>(this, 0, kWholeText, text, 0,
                                                                                   CodePage::kNarrow, 0, nullptr));
}

bool TesselString::MatchesName(const char* name) const {
    constexpr uint32_t kNotCompared = 2;
    // Starts as a mismatch, so a call that fails without writing a difference does not count as a
    // match.
    uint32_t difference = kNotCompared;
    tessel::CallTextFunction<tessel::CompareStringFunction>(this, 0, kWholeText, name, 0, CodePage::kNarrow,
                                                            kCompareAsName, &difference);
    return difference == 0;
}

ozra::result_t TesselString::SetText(const void* text, CodePage codePage) {
    // A null text empties the string and succeeds, for both forms of AssignFromNative.
    return text ? tessel::CallTextFunction<tessel::SetStringFunction>(this, 0, kWholeText, text, 0, codePage) : Erase();
}

// The length must not exceed the capacity; at exactly the capacity, the terminator takes the extra
// character that Reserve allocates.
void TesselString::SetLength(uint32_t length) noexcept {
    length_ = length;
    if (text_) {
        text_[length] = u'\0';
    }
}
