// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The program's operator new, replaced to weigh what runs in a scope: the largest single
// allocation and the sum of all of them. One scope at a time.
namespace qb::resources::testing {

class WeighedScope {
public:
    WeighedScope();
    ~WeighedScope();
    WeighedScope(const WeighedScope&) = delete;
    WeighedScope& operator=(const WeighedScope&) = delete;

    std::size_t largest() const;
    std::size_t total() const;
};

} // namespace qb::resources::testing
