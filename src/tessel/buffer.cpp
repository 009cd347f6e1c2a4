/*
 * Manages blocks from the root's heap, adds a variant that starts in its own 256 bytes, and
 * converts a Tessel string into such a buffer. The inline area never belongs to the heap, so code
 * that frees or reallocates must first check whether data_ points at it.
 */
#include "tessel/buffer.h"

#include <cstring>

#include "tessel/root.h"

ozra::result_t TesselBuffer::Reserve(uint32_t capacity) {
    if (capacity <= capacity_) {
        return ozra::sOk;
    }
    void* moved = data_;
    OZRA_RETURN_IF_FAILED(heap_ ? heap_->ReallocateBlock(&moved, data_, capacity) : ozra::eNotInitialized);
    data_ = moved;
    capacity_ = capacity;
    return ozra::sOk;
}

ozra::result_t TesselBuffer::Resize(uint32_t length) {
    OZRA_RETURN_IF_FAILED(Reserve(length));
    length_ = length;
    return ozra::sOk;
}

void TesselBuffer::Clear() noexcept {
    if (void* block = std::exchange(data_, nullptr); block && heap_) {
        heap_->FreeHeapBlock(block);
    }
    length_ = capacity_ = 0;
}

TesselInlineBuffer256::~TesselInlineBuffer256() {
    // Must run before the base destructor, which would otherwise hand the inline area to the heap.
    FreeBlock();
}

ozra::result_t TesselInlineBuffer256::Reserve(uint32_t capacity) {
    if (data_ != area_ || capacity <= capacity_) {
        return TesselBuffer::Reserve(capacity);
    }
    void* block = nullptr;
    OZRA_RETURN_IF_FAILED(heap_ ? heap_->AllocateBlock(&block, capacity) : ozra::eNotInitialized);
    // Only the length_ bytes in use move over; bytes written past the length are lost.
    data_ = std::memcpy(block, area_, length_);
    capacity_ = capacity;
    return ozra::sOk;
}

void TesselInlineBuffer256::Clear() noexcept {
    FreeBlock();
    data_ = area_;
    capacity_ = sizeof(area_);
}

void TesselInlineBuffer256::FreeBlock() noexcept {
    if (data_ == area_) {
        data_ = nullptr;
    }
    TesselBuffer::Clear();
}

// The first try uses the inline 256 bytes. If the text needs 300, the call reports that size,
// Reserve moves to the heap and a single second try follows.
TesselStringNativeView::TesselStringNativeView(const TesselString& string, tessel::CodePage codePage) {
    uint32_t size = 0;
    const auto copy = [&] { return string.CopyToBuffer(buffer_.data(), buffer_.capacity(), codePage, &size); };
    ozra::result_t result = copy();
    if (result == ozra::eBufferTooSmall) {
        result = ozra::Failed(buffer_.Reserve(size)) ? ozra::eOutOfMemory : copy();
    }
    OZRA_CHECK_RESULT(result);
    OZRA_CHECK_RESULT(buffer_.Resize(std::min(size, buffer_.capacity())));
}

std::string_view TesselStringNativeView::view() const noexcept {
    const std::string_view text(buffer_.data(), buffer_.size());
    // The comparison counts as 1 or 0, so at most one terminator is cut.
    return text.substr(0, text.size() - text.ends_with('\0'));
}
