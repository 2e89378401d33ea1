// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/tests/weighednew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Weighs heap requests made through operator new while a WeighedScope lives: its constructor
// zeroes these shared atomics, then sets the flag that operator new checks.
std::atomic<bool> weighing{false};
std::atomic<std::size_t> largestSize{0};
std::atomic<std::size_t> totalSize{0};

} // namespace

void* operator new(std::size_t size) {
    if (weighing.load(std::memory_order_relaxed)) {
        totalSize += size;
        std::size_t seen = largestSize.load();
        // A failed exchange reloads seen, so the loop ends once another thread has stored a size
        // at least as large.
        while (size > seen && !largestSize.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would pass for exhausted memory, so zero asks for one byte.
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace qb::resources::testing {

WeighedScope::WeighedScope() {
    largestSize = 0;
    totalSize = 0;
    weighing = true;
}
WeighedScope::~WeighedScope() {
    weighing = false;
}
std::size_t WeighedScope::largest() const {
    return largestSize;
}
std::size_t WeighedScope::total() const {
    return totalSize;
}

} // namespace qb::resources::testing
