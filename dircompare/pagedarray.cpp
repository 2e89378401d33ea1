// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/pagedarray.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

// Under AddressSanitizer the room comes from malloc instead, so that a read or write past an
// array's end is caught there as it is for any other array.
#if defined(__SANITIZE_ADDRESS__)
#define QB_PAGES_FROM_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_PAGES_FROM_MALLOC 1
#endif
#endif

namespace qb::dircompare::pages {

namespace {

// Supplies the raw memory behind a paged array, either from anonymous memory mappings or, under
// AddressSanitizer, from malloc. Sizes go through roundUp first, and grow and give need the size
// the room was last given.
std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

std::size_t roundUp(std::size_t bytes) {
    const std::size_t page = pageSize();
    if (bytes > SIZE_MAX - page) {
        throw std::bad_alloc();
    }
    // With pages of 4096 bytes, 1 gives 4096 and 4097 gives 8192. Zero also gives one page, as
    // mmap refuses an empty length.
    return std::max(page, (bytes + page - 1) / page * page);
}

#ifdef QB_PAGES_FROM_MALLOC

void* take(std::size_t bytes) {
    void* room = std::malloc(bytes);
    if (room == nullptr) {
        throw std::bad_alloc();
    }
    return room;
}

void* grow(void* room, std::size_t, std::size_t bytes) {
    void* moved = std::realloc(room, bytes);
    if (moved == nullptr) {
        throw std::bad_alloc();
    }
    return moved;
}

void give(void* room, std::size_t) noexcept {
    std::free(room);
}

#else

void* take(std::size_t bytes) {
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return room;
}

void* grow(void* room, std::size_t oldBytes, std::size_t bytes) {
    // The room may come back at another address, so the caller must use the returned pointer from
    // then on. If this fails, the old room is untouched and still the caller's.
    void* moved = ::mremap(room, oldBytes, bytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return moved;
}

void give(void* room, std::size_t bytes) noexcept {
    ::munmap(room, bytes);
}

#endif

} // namespace qb::dircompare::pages
