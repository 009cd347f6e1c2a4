#pragma once

#include "tessel/root.h"
#include "tessel/string.h"

/// Bytes on the heap of the root that was there when the buffer was made. A failure leaves the buffer as it was.
class TesselBuffer {
public:
    TesselBuffer() noexcept = default;
    TesselBuffer(const TesselBuffer&) = delete;
    TesselBuffer& operator=(const TesselBuffer&) = delete;
    virtual ~TesselBuffer() { TesselBuffer::Clear(); }

    [[nodiscard]] virtual ozra::result_t Reserve(uint32_t capacity);
    [[nodiscard]] virtual ozra::result_t Resize(uint32_t length);
    /// Also frees the block.
    virtual void Clear() noexcept;

    char* data() const noexcept { return static_cast<char*>(data_); }
    uint32_t size() const noexcept { return length_; }
    uint32_t capacity() const noexcept { return capacity_; }

protected:
    void* data_ = nullptr;
    uint32_t length_ = 0;
    uint32_t capacity_ = 0;
    TesselSystemTable* heap_ = TesselRoot::Get();  ///< The root's memory table; null without a root.
};

/// Needs the heap only beyond 256 bytes.
class TesselInlineBuffer256 : public TesselBuffer {
public:
    TesselInlineBuffer256() noexcept { TesselInlineBuffer256::Clear(); }
    ~TesselInlineBuffer256() override;

    ozra::result_t Reserve(uint32_t capacity) override;
    void Clear() noexcept override;

private:
    void FreeBlock() noexcept;

    char area_[256] = {};
};

/// A Tessel string converted to a narrow code page.
class TesselStringNativeView {
public:
    /// Throws `CheckResultFailedException`.
    TesselStringNativeView(const TesselString& string, tessel::CodePage codePage);

    /// Without the terminator, if the root wrote one.
    std::string_view view() const noexcept;

private:
    TesselInlineBuffer256 buffer_;
};
