// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/pagedarray.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace qb::dircompare::pages {

namespace {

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
    return std::max(page, (bytes + page - 1) / page * page);
}

void* take(std::size_t bytes) {
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return room;
}

void* grow(void* room, std::size_t oldBytes, std::size_t bytes) {
    void* moved = ::mremap(room, oldBytes, bytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return moved;
}

void give(void* room, std::size_t bytes) noexcept {
    ::munmap(room, bytes);
}

} // namespace qb::dircompare::pages
