#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>

#include "ozra/scope_exit.h"
#include "ozra/types/allocator.h"

namespace ozra {
namespace types {

/// Whether a vector overwrites a block with zeros before freeing it.
enum class Wipe : bool { kNever, kOnFree };

/// The growable array that crosses interfaces. Its layout is part of the binary interface.
///
/// A failed growth throws `std::bad_alloc` or `std::length_error` and changes nothing. What is appended or
/// inserted may lie inside the vector itself. It converts to a `std::span`.
template <class T, Wipe kWipe = Wipe::kNever>
class vector_t {
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    vector_t() noexcept = default;
    explicit vector_t(const abi_v1_allocator& allocator) noexcept : allocator_(allocator) {}
    /// Empty, with room for exactly `capacity` elements.
    vector_t(const abi_v1_allocator& allocator, size_t capacity) : vector_t(allocator) {
        Reserve(capacity, "construct");
    }
    explicit vector_t(size_t count, const abi_v1_allocator& allocator = {}) : vector_t(allocator, count) {
        resize(count);
    }
    vector_t(size_t count, const T& value, const abi_v1_allocator& allocator = {}) : vector_t(allocator, count) {
        append(count, value);
    }
    template <std::forward_iterator Iterator>
    vector_t(Iterator first, Iterator last, const abi_v1_allocator& allocator = {})
        : vector_t(allocator, std::distance(first, last)) {
        append(first, last);
    }
    vector_t(std::initializer_list<T> values) : vector_t(values.begin(), values.end()) {}
    vector_t(const vector_t& other) : vector_t(other.begin(), other.end(), other.allocator_) {}
    vector_t(vector_t&& other) noexcept : vector_t(other.allocator_) { SwapBlocks(other); }
    ~vector_t() {
        static_assert(sizeof(vector_t) == 16 && offsetof(vector_t, end_) == 4 && offsetof(vector_t, allocator_) == 12);
        std::destroy(begin_, end_);
        FreeBlock();
    }

    /// Both assignments also hand over the source's allocator.
    vector_t& operator=(const vector_t& other) {
        if (this != &other) {
            vector_t(other).swap(*this);
        }
        return *this;
    }
    vector_t& operator=(vector_t&& other) noexcept {
        vector_t(std::move(other)).swap(*this);
        return *this;
    }

    T* data() noexcept { return begin_; }
    const T* data() const noexcept { return begin_; }
    size_t size() const noexcept { return end_ - begin_; }
    size_t capacity() const noexcept { return capacityEnd_ - begin_; }
    bool empty() const noexcept { return begin_ == end_; }
    static constexpr size_t max_size() noexcept { return 0xffffffff / sizeof(T); }
    const abi_v1_allocator& get_allocator() const noexcept { return allocator_; }

    iterator begin() noexcept { return begin_; }
    iterator end() noexcept { return end_; }
    const_iterator begin() const noexcept { return begin_; }
    const_iterator end() const noexcept { return end_; }
    T& operator[](size_t index) noexcept { return begin_[index]; }
    const T& operator[](size_t index) const noexcept { return begin_[index]; }
    T& front() noexcept { return *begin_; }
    const T& front() const noexcept { return *begin_; }
    T& back() noexcept { return end_[-1]; }
    const T& back() const noexcept { return end_[-1]; }

    void reserve(size_t capacity) { Reserve(capacity, "vector::reserve"); }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (end_ != capacityEnd_) [[likely]] {
            T* element = std::construct_at(end_, std::forward<Args>(args)...);
            end_ = element + 1;
            return *element;
        }
        if constexpr (kCopiedAsBlock<Args...>) {
            return GrowAndPlace(std::forward<Args>(args)...);
        } else {
            return *GrowAndBuild(size(), 1, kAppend,
                                 [&](T* place) { std::construct_at(place, std::forward<Args>(args)...); });
        }
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <std::forward_iterator Iterator>
    void append(Iterator first, Iterator last) {
        Build(size(), std::distance(first, last), kAppend,
              [&](T* place) { std::uninitialized_copy(first, last, place); });
    }
    void append(size_t count, const T& value) {
        Build(size(), count, kAppend, [&](T* place) { std::uninitialized_fill_n(place, count, value); });
    }
    /// Replaces the contents and keeps the allocator.
    template <std::forward_iterator Iterator>
    void assign(Iterator first, Iterator last) {
        vector_t(first, last, allocator_).swap(*this);
    }

    iterator insert(const_iterator position, size_t count, const T& value) {
        return Build(position - begin_, count, "vector::insert",
                     [&](T* place) { std::uninitialized_fill_n(place, count, value); });
    }
    iterator insert(const_iterator position, const T& value) { return insert(position, 1, value); }

    /// New elements are value-initialised, so new bytes are zero.
    void resize(size_t newSize) {
        if (newSize <= size()) {
            Truncate(begin_ + newSize);
            return;
        }
        const size_t count = newSize - size();
        Build(size(), count, kAppend, [&](T* place) { std::uninitialized_value_construct_n(place, count); });
    }

    iterator erase(const_iterator first, const_iterator last) {
        T* gap = begin_ + (first - begin_);
        if (first != last) {
            Truncate(std::move(gap + (last - first), end_, gap));
        }
        return gap;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    void pop_back() noexcept { Truncate(end_ - 1); }
    void clear() noexcept { Truncate(begin_); }

    void swap(vector_t& other) noexcept {
        SwapBlocks(other);
        allocator_.swap(other.allocator_);
    }

    /// The caller guarantees the room.
    void copy_to(T* target) const { std::copy(begin_, end_, target); }

    friend bool operator==(const vector_t& left, const vector_t& right) {
        return std::equal(left.begin(), left.end(), right.begin(), right.end());
    }

private:
    static constexpr const char* kAppend = "vector::append";
    static constexpr size_t kFirstCapacity = 4;

    /// Elements that block copies relocate, built from arguments that cannot throw.
    template <class... Args>
    static constexpr bool kCopiedAsBlock =
        std::is_trivially_copyable_v<T>&& std::is_nothrow_constructible_v<T, Args...>;

    struct Block {
        T* begin;
        T* end;
        T* capacityEnd;
    };

    void SwapBlocks(vector_t& other) noexcept {
        std::swap(begin_, other.begin_);
        std::swap(end_, other.end_);
        std::swap(capacityEnd_, other.capacityEnd_);
    }
    void Truncate(T* newEnd) noexcept {
        std::destroy(newEnd, end_);
        end_ = newEnd;
    }
    void FreeBlock() noexcept {
        if (begin_) {
            if constexpr (kWipe == Wipe::kOnFree) {
                SecureZero(begin_, capacity() * sizeof(T));
            }
            allocator_.deallocate(begin_);
        }
    }

    /// A block of `capacity` elements, none of them built yet.
    static T* AllocateElements(IAllocator* allocator, size_t capacity) {
        T* block = static_cast<T*>(abi_v1_allocator::Allocate(allocator, capacity * sizeof(T)));
        if (!block) {
            throw std::bad_alloc();
        }
        return block;
    }

    /// An empty vector with a block of `capacity` elements and this one's allocator.
    vector_t WithBlock(size_t capacity) const {
        vector_t result(allocator_);
        result.begin_ = result.end_ = AllocateElements(allocator_.get(), capacity);
        result.capacityEnd_ = result.begin_ + capacity;
        return result;
    }

    /// Moves where that cannot fail and copies otherwise, so that the source survives an exception.
    static T* Relocate(T* first, T* last, T* target) {
        if constexpr (std::is_nothrow_move_constructible_v<T> || !std::is_copy_constructible_v<T>) {
            return std::uninitialized_move(first, last, target);
        } else {
            return std::uninitialized_copy(first, last, target);
        }
    }

    void Reserve(size_t newCapacity, const char* operation) {
        if (newCapacity > max_size()) {
            throw std::length_error(operation);
        }
        if (newCapacity > capacity()) {
            vector_t grown = WithBlock(newCapacity);
            grown.end_ = Relocate(begin_, end_, grown.begin_);
            SwapBlocks(grown);
        }
    }

    /// Has `construct(place)` build `count` elements, which end up at `index`.
    template <class Construct>
    T* Build(size_t index, size_t count, const char* operation, Construct construct) {
        if (count > static_cast<size_t>(capacityEnd_ - end_)) {
            return GrowAndBuild(index, count, operation, construct);
        }
        T* built = end_;
        if (count != 0) {
            construct(built);
            end_ += count;
            if (begin_ + index != built) {
                std::rotate(begin_ + index, built, end_);
            }
        }
        return begin_ + index;
    }

    /// The capacity for `count` more elements than `size`.
    static size_t GrownCapacity(size_t size, size_t count, const char* operation) {
        if (count > max_size() - size) {
            throw std::length_error(operation);
        }
        const size_t doubled = size > max_size() / 2 ? max_size() : 2 * size;
        return std::max(size < count ? size + count : doubled, kFirstCapacity);
    }

    /// The new elements are built first, while whatever they are made from is still in the old block.
    template <class Construct>
    [[gnu::noinline]] T* GrowAndBuild(size_t index, size_t count, const char* operation, Construct construct) {
        vector_t grown = WithBlock(GrownCapacity(size(), count, operation));

        T* built = grown.begin_ + index;
        construct(built);
        ScopeExitCall undo([&] { std::destroy_n(built, count); });
        grown.end_ = Relocate(begin_, begin_ + index, grown.begin_);
        grown.end_ = Relocate(begin_ + index, end_, built + count);
        undo.Dismiss();
        SwapBlocks(grown);
        return built;
    }

    /// Growth by one element that cannot fail once there is room. Only the copy of the old elements is out of
    /// line, and it is given values, not this vector or the arguments: in a loop of appends the compiler can
    /// then keep the vector's pointers and the arguments in registers.
    template <class... Args>
    T& GrowAndPlace(Args&&... args) {
        const Block grown = WithGap({begin_, end_, capacityEnd_}, allocator_.get());
        // Whatever the element is made from may lie in the old block, which is freed only afterwards.
        T* element = std::construct_at(grown.end - 1, std::forward<Args>(args)...);
        FreeBlock();
        begin_ = grown.begin;
        end_ = grown.end;
        capacityEnd_ = grown.capacityEnd;
        return *element;
    }

    /// A grown block holding copies of the old elements and room for one more at the end.
    [[gnu::noinline]] static Block WithGap(Block old, IAllocator* allocator) {
        const size_t oldSize = old.end - old.begin;
        const size_t capacity = GrownCapacity(oldSize, 1, kAppend);
        T* block = AllocateElements(allocator, capacity);
        std::uninitialized_copy(old.begin, old.end, block);
        return {block, block + oldSize + 1, block + capacity};
    }

    T* begin_ = nullptr;
    T* end_ = nullptr;
    T* capacityEnd_ = nullptr;
    abi_v1_allocator allocator_;
};

}  // namespace types

using types::vector_t;
using bytes_t = vector_t<uint8_t>;
/// For keys and other secrets: every block that it frees holds only zeros.
using SensitiveByteVector = types::vector_t<uint8_t, types::Wipe::kOnFree>;

/// -1, 0 or 1; a proper prefix orders first.
inline int CompareByteRange(std::span<const uint8_t> left, std::span<const uint8_t> right) noexcept {
    const auto order = std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end());
    return static_cast<int>(order > 0) - static_cast<int>(order < 0);
}

inline void SecureZero(std::span<uint8_t> bytes) noexcept {
    SecureZero(bytes.data(), bytes.size());
}

}  // namespace ozra
