#pragma once

#include "ozra/types/string.h"
#include "tessel/object.h"

/// UTF-16 text on the root's heap; its layout is part of the binary interface.
///
/// A failure leaves the string as it was. What has no result throws `CheckResultFailedException` instead.
class TesselString {
public:
    TesselString() noexcept = default;
    TesselString(const TesselString& other) { *this = other; }
    TesselString(TesselString&& other) noexcept { *this = std::move(other); }
    TesselString& operator=(const TesselString& other);
    TesselString& operator=(TesselString&& other) noexcept;
    ~TesselString() { Free(); }

    /// Null gives the empty text.
    static TesselString FromNative(const char16_t* text);
    static TesselString FromNative(const ozra::wstring_t& text) { return FromNative(text.c_str()); }
    static TesselString FromNative(const char* text, tessel::CodePage codePage = tessel::CodePage::kNarrow);

    const char16_t* c_str() const noexcept { return text_ ? text_ : u""; }
    std::u16string_view view() const noexcept { return {c_str(), length_}; }
    uint32_t size() const noexcept { return length_; }
    uint32_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return length_ == 0; }

    /// A string that has a block already grows by half as much again.
    [[nodiscard]] ozra::result_t Reserve(uint32_t count);
    /// Keeps the block. `tessel::eBadRange` for a range outside the text.
    ozra::result_t Erase(uint32_t start = 0, uint32_t count = tessel::kWholeText) noexcept;
    /// Overwrites the block with zeros and empties the text.
    void Wipe() noexcept;
    void Free() noexcept;

    [[nodiscard]] ozra::result_t Assign(std::u16string_view text);
    [[nodiscard]] ozra::result_t Assign(const TesselString& other) { return Assign(other.view()); }
    /// Takes the object's text up to its first NUL.
    [[nodiscard]] ozra::result_t AssignFromObject(TesselStringObject* object);
    [[nodiscard]] ozra::result_t AssignFromNative(const char16_t* text);
    [[nodiscard]] ozra::result_t AssignFromNative(const char* text, tessel::CodePage codePage);

    /// Leaves the converted text's size in `*size`; `eBufferTooSmall` when `capacity` is less.
    [[nodiscard]] ozra::result_t CopyToBuffer(void* target, uint32_t capacity, tessel::CodePage codePage,
                                              uint32_t* size) const;
    [[nodiscard]] ozra::result_t CopyToObject(TesselStringObject* object) const;
    ozra::string_t ToNative(tessel::CodePage codePage = tessel::CodePage::kNative) const;
    ozra::wstring_t ToWide() const { return ozra::wstring_t(view()); }

    bool EqualsText(const char* text) const;
    /// By the root's rules for the names of profiles.
    bool MatchesName(const char* name) const;

private:
    ozra::result_t SetText(const void* text, tessel::CodePage codePage);
    void SetLength(uint32_t length) noexcept;

    char16_t* text_ = nullptr;  ///< Room for `capacity_` characters and a terminator.
    uint32_t length_ = 0;
    uint32_t capacity_ = 0;
};
static_assert(sizeof(TesselString) == 12);
