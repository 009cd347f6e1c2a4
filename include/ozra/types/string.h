#pragma once

#include <compare>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "ozra/types/allocator.h"

namespace ozra {

template <class Char>
using char_traits = std::char_traits<Char>;

namespace types {

/// The string that crosses interfaces. Its layout is part of the binary interface.
///
/// Always NUL-terminated; short texts live inside the object. A failed operation throws `std::bad_alloc`,
/// `std::length_error` or `std::out_of_range` and changes nothing. A text argument may lie inside the string
/// itself. It converts to a `std::basic_string_view`, which has the searching operations.
template <class Char, class Traits = char_traits<Char>, class Allocator = abi_v1_allocator>
class basic_string_t {
public:
    using value_type = Char;
    using size_type = size_t;
    using iterator = Char*;
    using const_iterator = const Char*;
    using view_type = std::basic_string_view<Char>;

    static constexpr size_t npos = 0xffffffff;

    basic_string_t() noexcept = default;
    explicit basic_string_t(const Allocator& allocator) noexcept : allocator_(allocator) {}
    /// Empty, with room for exactly `capacity` characters.
    basic_string_t(const Allocator& allocator, size_t capacity) : basic_string_t(allocator) {
        if (!try_reserve(capacity)) {
            throw std::bad_alloc();
        }
    }
    basic_string_t(const Char* text, const Allocator& allocator = Allocator()) : basic_string_t(allocator) {
        append(text);
    }
    basic_string_t(const Char* text, size_t count, const Allocator& allocator = Allocator())
        : basic_string_t(allocator) {
        if (count > max_size()) {
            throw std::length_error("ozra::basic_string_t constructor");
        }
        append(text, count);
    }
    explicit basic_string_t(view_type text, const Allocator& allocator = Allocator())
        : basic_string_t(text.data(), text.size(), allocator) {}
    /// From a range of the same characters, or of bytes, each of which becomes one unit by sign extension.
    template <class Source>
    requires std::is_same_v<Source, Char> || std::is_same_v<Source, char> basic_string_t(
        const Source* first, const Source* last, const Allocator& allocator = Allocator())
        : basic_string_t(allocator) {
        resize(last - first);
        for (Char& c : *this) {
            c = static_cast<Char>(*first++);
        }
    }
    basic_string_t(const basic_string_t& other) : basic_string_t(other.allocator_) { append(other); }
    basic_string_t(basic_string_t&& other) noexcept : basic_string_t(other.allocator_) { TakeText(other); }
    ~basic_string_t() { FreeBlock(); }

    /// Both assignments also hand over the source's allocator.
    basic_string_t& operator=(const basic_string_t& other) {
        if (this == &other) {
            return *this;
        }
        return allocator_ == other.allocator_ ? assign(other) : *this = basic_string_t(other);
    }
    basic_string_t& operator=(basic_string_t&& other) noexcept {
        if (this != &other) {
            FreeBlock();
            allocator_ = other.allocator_;
            TakeText(other);
        }
        return *this;
    }
    basic_string_t& operator=(const Char* text) { return assign(text); }
    basic_string_t& operator=(view_type text) { return assign(text); }

    Char* data() noexcept { return data_; }
    const Char* data() const noexcept { return data_; }
    const Char* c_str() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    static constexpr size_t max_size() noexcept { return 0xffffffff / sizeof(Char) - 1; }
    const Allocator& get_allocator() const noexcept { return allocator_; }

    iterator begin() noexcept { return data_; }
    iterator end() noexcept { return data_ + size_; }
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }
    Char& operator[](size_t index) noexcept { return data_[index]; }
    const Char& operator[](size_t index) const noexcept { return data_[index]; }
    Char front() const noexcept { return data_[0]; }
    Char back() const noexcept { return data_[size_ - 1]; }

    view_type view() const noexcept { return {data_, size_}; }
    operator view_type() const noexcept { return view(); }
    size_t find(Char c, size_t position = 0) const noexcept { return view().find(c, position); }

    basic_string_t& assign(const Char* text, size_t count) {
        const PendingRelease old = count > size_ ? resize_extra_at(count - size_, 0, size_) : PendingRelease();
        Traits::move(data_, text, count);
        SetSize(count);
        return *this;
    }
    basic_string_t& assign(view_type text) { return assign(text.data(), text.size()); }

    basic_string_t& append(const Char* text, size_t count) {
        if (count > capacity_ - size_) [[unlikely]] {
            GrowAndAppend(text, count);
        } else {
            Char* tail = end();
            size_ += count;
            Traits::copy(tail, text, count);
            tail[count] = Char();
        }
        return *this;
    }
    basic_string_t& append(view_type text) { return append(text.data(), text.size()); }
    basic_string_t& append(const basic_string_t& other, size_t position, size_t count) {
        other.CheckPosition(position, "ozra::basic_string_t::append()");
        return append(other.view().substr(position, count));
    }
    void push_back(Char c) {
        if (size_ == capacity_) [[unlikely]] {
            Grow();
        }
        Char* tail = data_ + size_++;
        tail[0] = c;
        tail[1] = Char();
    }
    basic_string_t& operator+=(view_type text) { return append(text); }
    basic_string_t& operator+=(Char c) {
        push_back(c);
        return *this;
    }

    basic_string_t& insert(size_t position, const Char* text, size_t count) {
        constexpr const char* kOperation = "ozra::basic_string_t::insert";
        CheckPosition(position, kOperation);
        CheckGrowth(count, kOperation);
        return replace(position, 0, text, count);
    }
    basic_string_t& insert(size_t position, view_type text) { return insert(position, text.data(), text.size()); }

    /// Replaces up to `count` characters at `position`.
    basic_string_t& replace(size_t position, size_t count, const Char* text, size_t textSize) {
        CheckPosition(position, "ozra::basic_string_t::replace");
        count = Min(count, size_ - position);
        if (textSize <= count) {
            Traits::move(data_ + position, text, textSize);
            return erase(position + textSize, count - textSize);
        }
        const basic_string_t copy = Holds(text) ? basic_string_t(text, textSize, allocator_) : basic_string_t();
        const PendingRelease old = resize_extra_at(textSize - count, position, count);
        Traits::copy(data_ + position, copy.empty() ? text : copy.data_, textSize);
        return *this;
    }
    basic_string_t& replace(size_t position, size_t count, view_type text) {
        return replace(position, count, text.data(), text.size());
    }

    basic_string_t& erase(size_t position, size_t count = npos) {
        CheckPosition(position, "ozra::basic_string_t::erase");
        count = Min(count, size_ - position);
        Traits::move(data_ + position, data_ + position + count, size_ - position - count);
        SetSize(size_ - count);
        return *this;
    }
    void clear() noexcept { SetSize(0); }

    void resize(size_t size, Char fill = Char()) {
        reserve(size);
        if (size > size_) {
            Traits::assign(end(), size - size_, fill);
        }
        SetSize(size);
    }
    void reserve(size_t capacity) {
        if (capacity > capacity_) {
            reserve_extra(capacity - size_);
        }
    }

    /// The try-forms report failure in place of throwing, and grow to exactly the size asked for.
    [[nodiscard]] bool try_reserve(size_t capacity) noexcept {
        if (capacity <= capacity_) {
            return true;
        }
        Char* block = capacity <= max_size() ? Allocate(capacity) : nullptr;
        if (!block) {
            return false;
        }
        Traits::copy(block, data_, size_ + 1);
        AdoptBlock(block, capacity);
        return true;
    }
    [[nodiscard]] bool try_assign(const Char* text, size_t count) noexcept {
        if (!try_reserve(count)) {
            return false;
        }
        Traits::move(data_, text, count);
        SetSize(count);
        return true;
    }

    /// Overwrites the characters of a secret with zeros. The size stays.
    void wipe() noexcept { SecureZero(data_, size_ * sizeof(Char)); }

    void swap(basic_string_t& other) noexcept {
        basic_string_t moved(std::move(other));
        other = std::move(*this);
        *this = std::move(moved);
    }

    friend bool operator==(const basic_string_t& left, const basic_string_t& right) noexcept {
        return left.view() == right.view();
    }
    friend bool operator==(const basic_string_t& left, view_type right) noexcept { return left.view() == right; }
    friend bool operator==(const basic_string_t& left, const Char* right) noexcept { return left.view() == right; }
    friend std::strong_ordering operator<=>(const basic_string_t& left, const basic_string_t& right) noexcept {
        return left.view() <=> right.view();
    }
    friend std::strong_ordering operator<=>(const basic_string_t& left, view_type right) noexcept {
        return left.view() <=> right;
    }
    friend std::strong_ordering operator<=>(const basic_string_t& left, const Char* right) noexcept {
        return left.view() <=> view_type(right);
    }

    // Templates, so that the string side is never made by conversion from a plain text.
    template <std::same_as<basic_string_t> String>
    friend String operator+(String left, view_type right) {
        return std::move(left.append(right));
    }
    template <std::same_as<basic_string_t> String>
    friend String operator+(const Char* left, String right) {
        return std::move(right.insert(0, left));
    }

private:
    static constexpr size_t kInlineBytes = 16;
    static constexpr size_t kInlineCapacity = kInlineBytes / sizeof(Char) - 1;

    /// Keeps a replaced block alive until the operation ends, since the text being copied may lie in it.
    class PendingRelease {
    public:
        PendingRelease() noexcept = default;
        PendingRelease(Char* block, const Allocator* allocator) noexcept : block_(block), allocator_(allocator) {}
        PendingRelease(PendingRelease&& other) noexcept
            : block_(std::exchange(other.block_, nullptr)), allocator_(other.allocator_) {}
        ~PendingRelease() {
            if (block_) {
                allocator_->deallocate(block_);
            }
        }

    private:
        Char* block_ = nullptr;
        const Allocator* allocator_ = nullptr;
    };

    static constexpr size_t Min(size_t a, size_t b) noexcept { return a < b ? a : b; }

    bool OwnsBlock() const noexcept { return data_ != inline_; }
    bool Holds(const Char* text) const noexcept {
        return reinterpret_cast<uintptr_t>(text) - reinterpret_cast<uintptr_t>(data_) < size_ * sizeof(Char);
    }
    void SetSize(size_t size) noexcept {
        size_ = size;
        data_[size] = Char();
    }
    void CheckPosition(size_t position, const char* operation) const {
        if (position > size_) {
            throw std::out_of_range(operation);
        }
    }
    void CheckGrowth(size_t extra, const char* operation) const {
        if (extra > max_size() - size_) {
            throw std::length_error(operation);
        }
    }

    Char* Allocate(size_t capacity) const noexcept {
        return static_cast<Char*>(allocator_.allocate((capacity + 1) * sizeof(Char)));
    }
    void FreeBlock() noexcept {
        static_assert(sizeof(basic_string_t) == 32 && offsetof(basic_string_t, size_) == 4 &&
                      offsetof(basic_string_t, capacity_) == 8 && offsetof(basic_string_t, allocator_) == 12 &&
                      offsetof(basic_string_t, inline_) == 16);
        if (OwnsBlock()) {
            allocator_.deallocate(data_);
        }
    }
    PendingRelease AdoptBlock(Char* block, size_t capacity) noexcept {
        Char* old = OwnsBlock() ? data_ : nullptr;
        data_ = block;
        capacity_ = capacity;
        return {old, &allocator_};
    }
    /// Expects this string to own no block.
    void TakeText(basic_string_t& other) noexcept {
        data_ = other.OwnsBlock() ? other.data_ : Traits::copy(inline_, other.inline_, kInlineCapacity + 1);
        size_ = other.size_;
        capacity_ = std::exchange(other.capacity_, kInlineCapacity);
        other.data_ = other.inline_;
        other.SetSize(0);
    }

    /// Moves to a larger block, keeping the first `head` characters and, `extra` places further on, those from `tail`.
    PendingRelease Relocate(size_t extra, size_t head, size_t tail, const char* operation) {
        CheckGrowth(extra, operation);
        const size_t doubled = capacity_ > max_size() / 2 ? max_size() : 2 * capacity_;
        const size_t capacity = doubled > size_ + extra ? doubled : size_ + extra;
        Char* block = Allocate(capacity);
        if (!block) {
            throw std::bad_alloc();
        }
        Traits::copy(block, data_, head);
        block[head] = Char();
        Traits::copy(block + tail + extra, data_ + tail, size_ - tail);
        return AdoptBlock(block, capacity);
    }

    /// Room for `extra` more characters.
    PendingRelease reserve_extra(size_t extra) {
        return extra > capacity_ - size_ ? Relocate(extra, size_, size_, "ozra::basic_string_t::reserve_extra()")
                                         : PendingRelease();
    }

    /// Widens the `count` characters at `position` to a gap of `count + extra` for the caller to fill.
    PendingRelease resize_extra_at(size_t extra, size_t position, size_t count) {
        const size_t tail = position + count;
        const bool fits = extra <= capacity_ - size_;
        if (fits) {
            Traits::move(data_ + tail + extra, data_ + tail, size_ - tail);
        }
        PendingRelease old =
            fits ? PendingRelease() : Relocate(extra, position, tail, "ozra::basic_string_t::resize_extra_at");
        SetSize(size_ + extra);
        return old;
    }

    [[gnu::noinline]] void Grow() { reserve_extra(1); }
    [[gnu::noinline]] void GrowAndAppend(const Char* text, size_t count) {
        const PendingRelease old = reserve_extra(count);
        Traits::copy(end(), text, count);
        SetSize(size_ + count);
    }

    Char* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = kInlineCapacity;
    Allocator allocator_;
    Char inline_[kInlineCapacity + 1] = {};
};

extern template class basic_string_t<char>;
extern template class basic_string_t<char16_t>;
extern template class basic_string_t<char32_t>;

}  // namespace types

using string_t = types::basic_string_t<char>;
using wstring_t = types::basic_string_t<char16_t>;
using u32string_t = types::basic_string_t<char32_t>;

}  // namespace ozra

template <class Char>
struct std::hash<ozra::types::basic_string_t<Char>> : std::hash<std::basic_string_view<Char>> {};
