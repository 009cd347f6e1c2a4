#pragma once

// The compact texts inside exceptions. They never use a host's allocator, which may be the very thing that failed.

#include <cstring>
#include <new>
#include <string_view>

#include "ozra/types/allocator.h"

namespace ozra {

/// A growing, NUL-terminated text in 12 bytes. An operation that cannot grow it throws `std::bad_alloc` and
/// changes nothing.
///
/// Inline, the last character holds the free room, so that a full string ends with its own terminator. The top
/// bit of the last byte marks the heap form.
template <class Char>
class SmallString12 {
public:
    using value_type = Char;
    using view_type = std::basic_string_view<Char>;

    SmallString12() noexcept { SetInlineSize(0); }
    explicit SmallString12(view_type text) : SmallString12() { append(text.data(), text.size()); }
    SmallString12(const SmallString12& other) : SmallString12(other.view()) {}
    SmallString12(SmallString12&& other) noexcept : SmallString12() { swap(other); }
    SmallString12& operator=(SmallString12 other) noexcept {
        swap(other);
        return *this;
    }
    ~SmallString12() {
        if (OnHeap()) {
            abi_v1_allocator().deallocate(form_.heap.block);
        }
    }

    Char* data() noexcept { return OnHeap() ? form_.heap.block : form_.text; }
    const Char* c_str() const noexcept { return OnHeap() ? form_.heap.block : form_.text; }
    size_t size() const noexcept { return OnHeap() ? form_.heap.size : kInlineCapacity - form_.text[kInlineCapacity]; }
    size_t capacity() const noexcept {
        return OnHeap() ? (form_.heap.capacityWord & ~kHeapMark) * 2 - 1 : kInlineCapacity;
    }
    bool empty() const noexcept { return size() == 0; }
    view_type view() const noexcept { return {c_str(), size()}; }

    void assign(view_type text) { Splice(0, size(), text.data(), text.size()); }
    void append(const Char* text, size_t count) { Splice(size(), 0, text, count); }
    /// A position beyond the end appends.
    void insert(size_t position, view_type text) {
        const SmallString12 copy(text);
        Splice(position < size() ? position : size(), 0, copy.c_str(), copy.size());
    }
    void resize(size_t newSize, Char fill = Char()) {
        if (const size_t oldSize = size(); newSize > oldSize) {
            Splice(oldSize, 0, nullptr, newSize - oldSize);
            Traits::assign(data() + oldSize, newSize - oldSize, fill);
        } else {
            SetSize(newSize);
        }
    }
    void swap(SmallString12& other) noexcept { std::swap(form_, other.form_); }

private:
    using Traits = std::char_traits<Char>;

    static constexpr size_t kInlineCapacity = 12 / sizeof(Char) - 1;
    static constexpr size_t kMaxSize = 0xffffffff / sizeof(Char) - 2;
    static constexpr size_t kDoublingLimit = 0x7fffffff / sizeof(Char);
    static constexpr uint32_t kHeapMark = 0x80000000;

    struct HeapForm {
        Char* block;
        uint32_t size;
        uint32_t capacityWord;  ///< Half the block's length, with `kHeapMark`.
    };
    union Form {
        Char text[kInlineCapacity + 1];
        HeapForm heap;
    };
    static_assert(sizeof(Form) == 12);

    bool OnHeap() const noexcept { return (form_.heap.capacityWord & kHeapMark) != 0; }

    void SetInlineSize(size_t newSize) noexcept {
        form_.text[newSize] = Char();
        form_.text[kInlineCapacity] = static_cast<Char>(kInlineCapacity - newSize);
    }
    void SetSize(size_t newSize) noexcept {
        if (OnHeap()) {
            form_.heap.size = newSize;
            form_.heap.block[newSize] = Char();
        } else {
            SetInlineSize(newSize);
        }
    }

    /// Puts `count` characters in place of the `removed` ones at `position`; a null `text` leaves them unwritten.
    void Splice(size_t position, size_t removed, const Char* text, size_t count) {
        const size_t oldSize = size();
        const size_t kept = oldSize - removed;
        if (count > kMaxSize - kept) {
            throw std::bad_alloc();
        }
        const bool fits = kept + count <= capacity();
        SmallString12 grown = fits ? SmallString12() : GrownBy(count - removed);
        Char* target = fits ? data() : Traits::copy(grown.data(), data(), position);
        Traits::move(target + position + count, data() + position + removed, kept - position);
        if (text) {
            Traits::move(target + position, text, count);
        }
        if (!fits) {
            swap(grown);
        }
        SetSize(kept + count);
    }

    /// An empty string with the block that this one needs for `extra` more characters.
    SmallString12 GrownBy(size_t extra) const {
        const size_t current = capacity();
        const uint64_t wanted = uint64_t{current} + (extra < current && current < kDoublingLimit ? current : extra);
        const size_t length = (static_cast<size_t>(wanted < kMaxSize ? wanted : kMaxSize) + 2) & ~size_t{1};
        auto* block = static_cast<Char*>(abi_v1_allocator().allocate(length * sizeof(Char)));
        if (!block) {
            throw std::bad_alloc();
        }
        SmallString12 grown;
        grown.form_.heap = {block, 0, length / 2 | kHeapMark};
        return grown;
    }

    Form form_ = {};
};

/// Up to 31 characters in 32 bytes; a longer text throws `std::bad_alloc`.
class SmallString32 {
public:
    explicit SmallString32(std::string_view text = {}) {
        if (text.size() > kCapacity) {
            throw std::bad_alloc();
        }
        text.copy(text_, text.size());
        text_[kCapacity] = static_cast<char>(kCapacity - text.size());
    }

    const char* c_str() const noexcept { return text_; }
    std::string_view view() const noexcept { return {text_, kCapacity - text_[kCapacity]}; }

private:
    static constexpr size_t kCapacity = 31;

    char text_[kCapacity + 1] = {};
};
static_assert(sizeof(SmallString32) == 32);

}  // namespace ozra
