// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

// A growing array of plain values held in pages of its own, for the arrays of a side that
// grow to hundreds of thousands of entries while a tree is read. Room is taken from the
// system as address space, and only the pages written are held in memory: the room kept
// ahead for growth costs nothing until it is used, and growing moves the pages where they
// are instead of copying the array into a new one beside the old. A side of 300,000 files
// is held at its size, not at up to twice or three times that while it is being read.
namespace qb::dircompare {

namespace pages {

// Room for `bytes` (a multiple of the page size), of which nothing is held until written.
void* take(std::size_t bytes);
// The same room, at least `bytes` long now, its written pages kept (and moved, not copied).
void* grow(void* room, std::size_t oldBytes, std::size_t bytes);
void give(void* room, std::size_t bytes) noexcept;
// `bytes` rounded up to whole pages.
std::size_t roundUp(std::size_t bytes);

} // namespace pages

template <class T>
class PagedArray {
    static_assert(std::is_trivially_copyable_v<T>, "held as plain bytes");

public:
    PagedArray() = default;
    PagedArray(const PagedArray& other) { *this = other; }
    PagedArray(PagedArray&& other) noexcept { swap(other); }
    PagedArray& operator=(const PagedArray& other) {
        if (this != &other) {
            size_ = 0;
            reserve(other.size_);
            copyIn(0, other.data_, other.size_);
            size_ = other.size_;
        }
        return *this;
    }
    PagedArray& operator=(PagedArray&& other) noexcept {
        PagedArray(std::move(other)).swap(*this);
        return *this;
    }
    ~PagedArray() {
        if (data_ != nullptr) {
            pages::give(data_, capacity_ * sizeof(T));
        }
    }
    void swap(PagedArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](std::size_t index) { return data_[index]; }
    const T& operator[](std::size_t index) const { return data_[index]; }

    void reserve(std::size_t count) {
        if (count <= capacity_) {
            return;
        }
        const std::size_t bytes = pages::roundUp(count * sizeof(T));
        data_ =
            static_cast<T*>(data_ == nullptr ? pages::take(bytes)
                                             : pages::grow(data_, capacity_ * sizeof(T), bytes));
        capacity_ = bytes / sizeof(T);
    }

    void push_back(const T& value) { append(&value, 1); }
    void append(const T* values, std::size_t count) { insert(size_, values, count); }
    // Puts `count` values before the one at `index` (or last).
    void insert(std::size_t index, const T* values, std::size_t count) {
        if (size_ + count > capacity_) {
            // Doubling: the room ahead is address space only.
            reserve(std::max(size_ + count, 2 * capacity_));
        }
        if (index < size_) {
            std::memmove(data_ + index + count, data_ + index, (size_ - index) * sizeof(T));
        }
        copyIn(index, values, count);
        size_ += count;
    }

private:
    void copyIn(std::size_t index, const T* values, std::size_t count) {
        if (count != 0) {
            std::memcpy(data_ + index, values, count * sizeof(T));
        }
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace qb::dircompare
