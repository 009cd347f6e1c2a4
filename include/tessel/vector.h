#pragma once

#include <memory>
#include <span>

#include "tessel/root.h"

/// An array on the root's heap; its layout is part of the binary interface. It converts to a `std::span`.
///
/// What has no result throws `CheckResultFailedException` instead.
template <class T>
class TesselVector {
public:
    using value_type = T;

    TesselVector() noexcept = default;
    TesselVector(const TesselVector& other) : TesselVector() { *this = other; }
    TesselVector(TesselVector&& other) noexcept { swap(other); }
    TesselVector& operator=(const TesselVector& other) {
        if (this == &other) {
            return *this;
        }
        OZRA_CHECK_RESULT(Assign(other));
        return *this;
    }
    TesselVector& operator=(TesselVector&& other) noexcept {
        TesselVector(std::move(other)).swap(*this);
        return *this;
    }
    ~TesselVector() { Free(); }

    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    size_t size() const noexcept { return usedBytes_ / sizeof(T); }
    size_t capacity() const noexcept { return capacityBytes_ / sizeof(T); }
    bool empty() const noexcept { return usedBytes_ == 0; }
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size(); }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size(); }
    T& operator[](size_t index) noexcept { return data_[index]; }
    const T& operator[](size_t index) const noexcept { return data_[index]; }

    /// Grows to exactly `count` elements. A failure leaves the vector as it was.
    [[nodiscard]] ozra::result_t Reserve(size_t count) {
        if (count <= capacity()) {
            return ozra::sOk;
        }
        void* block = nullptr;
        OZRA_RETURN_IF_FAILED(count > UINT32_MAX / sizeof(T) ? ozra::eOutOfMemory
                                                             : TesselHeap::Allocate(&block, count * sizeof(T)));
        std::uninitialized_move(begin(), end(), static_cast<T*>(block));
        std::destroy(begin(), end());
        TesselHeap::Free(std::exchange(data_, static_cast<T*>(block)));
        capacityBytes_ = count * sizeof(T);
        return ozra::sOk;
    }

    /// Assigns existing elements in place, and never gives up capacity.
    [[nodiscard]] ozra::result_t Assign(std::span<const T> source) try {
        OZRA_RETURN_IF_FAILED(Reserve(source.size()));
        const size_t common = std::min(size(), source.size());
        std::copy_n(source.begin(), common, begin());
        Truncate(common);
        for (const T& element : source.subspan(common)) {
            Append(element);
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(nullptr);
    }

    /// A full vector of n elements grows to 2n + 2.
    T& push_back(T element) {
        if (size() == capacity()) {
            OZRA_CHECK_RESULT(Reserve(2 * size() + 2));
        }
        return Append(std::move(element));
    }

    /// Keeps the block.
    void clear() noexcept { Truncate(0); }
    void Free() noexcept {
        clear();
        TesselHeap::Free(std::exchange(data_, nullptr));
        capacityBytes_ = 0;
    }
    void swap(TesselVector& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(usedBytes_, other.usedBytes_);
        std::swap(capacityBytes_, other.capacityBytes_);
    }

private:
    template <class Element>
    T& Append(Element&& element) {
        T* added = std::construct_at(end(), std::forward<Element>(element));
        usedBytes_ += sizeof(T);
        return *added;
    }
    void Truncate(size_t count) noexcept {
        std::destroy(begin() + count, end());
        usedBytes_ = count * sizeof(T);
    }

    T* data_ = nullptr;
    uint32_t usedBytes_ = 0;
    uint32_t capacityBytes_ = 0;
};
static_assert(sizeof(TesselVector<uint8_t>) == 12);
