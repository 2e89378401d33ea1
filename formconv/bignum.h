// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Unsigned integers of any size, enough to turn an 80-bit float into decimal digits and back
// exactly: the float's range spans about 5000 decimal orders, far beyond any machine word.
namespace qb::formconv {

__extension__ typedef unsigned __int128 UInt128;

class BigUnsigned {
public:
    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value);

    // The number written by `digits` (decimal digits only).
    static BigUnsigned fromDecimal(std::string_view digits);
    static BigUnsigned power(std::uint32_t base, std::size_t exponent);
    // 10^exponent, from a table of powers made once: floats ask for these all the time.
    static BigUnsigned powerOfTen(std::size_t exponent);

    bool isZero() const { return limbs_.empty(); }
    // The number of bits up to the highest one bit; 0 for zero.
    std::size_t bitLength() const;
    bool anyBitBelow(std::size_t bit) const;
    // The 128 bits that start at `lowBit` (bits past the top read as zero).
    UInt128 bitsFrom(std::size_t lowBit) const;

    void multiply(std::uint64_t factor);
    void multiply(const BigUnsigned& factor);
    void add(std::uint64_t addend);
    void shiftLeft(std::size_t bits);
    BigUnsigned shiftedRight(std::size_t bits) const;
    // Divides in place and returns the remainder; `divisor` is not 0.
    std::uint64_t divide(std::uint64_t divisor);
    int compare(const BigUnsigned& other) const;
    // Subtracts a number not larger than this one.
    void subtract(const BigUnsigned& other);

    std::string toDecimal() const;

    // numerator / denominator for a quotient known to fit 128 bits; `inexact` tells whether a
    // remainder was left. Works in a few passes over the numbers, not one per quotient bit.
    static UInt128 divide(BigUnsigned numerator, BigUnsigned denominator, bool& inexact);

private:
    void trim();

    std::vector<std::uint64_t> limbs_; // least significant first, no zero limb on top
};

} // namespace qb::formconv
