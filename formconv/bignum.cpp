// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/bignum.h"

#include <algorithm>
#include <bit>

namespace qb::formconv {

namespace {
// Exact arithmetic on non-negative integers held as 64-bit limbs, lowest first, with zero as the
// empty list. That form must have no zero limb on top, because the zero test, the bit length and
// the comparison read it directly; operations that can leave one there finish with trim. Carries
// and partial remainders pass from limb to limb through 128-bit intermediates. Decimal text goes
// in and out in chunks of 19 digits, while long division combines the shifting, comparing,
// multiplying and subtracting steps into one loop.
constexpr std::uint64_t kTenPower19 = 10'000'000'000'000'000'000ULL;
constexpr int kDigitsPerChunk = 19;
} // namespace

BigUnsigned::BigUnsigned(std::uint64_t value) {
    if (value != 0) {
        limbs_.push_back(value);
    }
}

BigUnsigned BigUnsigned::fromDecimal(std::string_view digits) {
    BigUnsigned result;
    std::size_t i = 0;
    while (i < digits.size()) {
        // Nineteen digits is the most that always fits: both the value, at most 10^19 - 1, and the
        // scale, at most 10^19, stay below 2^64. The last chunk may be shorter, so its scale is
        // smaller too: "12" gives value 12 and scale 100.
        const std::size_t chunk = std::min<std::size_t>(kDigitsPerChunk, digits.size() - i);
        std::uint64_t value = 0;
        std::uint64_t scale = 1;
        for (std::size_t k = 0; k < chunk; ++k) {
            value = value * 10 + static_cast<std::uint64_t>(digits[i + k] - '0');
            scale *= 10;
        }
        // Makes room for the chunk before adding it. Leading zeros leave the limb list empty, as
        // does empty input.
        result.multiply(scale);
        result.add(value);
        i += chunk;
    }
    return result;
}

BigUnsigned BigUnsigned::power(std::uint32_t base, std::size_t exponent) {
    // Square and multiply: the powers of ten and five needed reach tens of thousands of bits.
    BigUnsigned result(1);
    BigUnsigned square(base);
    while (exponent > 0) {
        // For exponent 5 (binary 101), the result takes base^1, skips base^2 and takes base^4.
        if (exponent & 1) {
            result.multiply(square);
        }
        exponent >>= 1;
        // Skips the squaring after the last bit, which would be the largest one and go unused.
        if (exponent > 0) {
            square.multiply(square);
        }
    }
    return result;
}

std::size_t BigUnsigned::bitLength() const {
    if (limbs_.empty()) {
        return 0;
    }
    // Relies on the top limb being nonzero: the value 5 has 61 leading zeros, so its length is 3.
    return limbs_.size() * 64 - static_cast<std::size_t>(std::countl_zero(limbs_.back()));
}

bool BigUnsigned::anyBitBelow(std::size_t bit) const {
    // Clamped so that a position past the top checks just the limbs there are. For bit 70, limb 0
    // is checked whole and then the low 6 bits of limb 1.
    const std::size_t whole = std::min(bit / 64, limbs_.size());
    for (std::size_t i = 0; i < whole; ++i) {
        if (limbs_[i] != 0) {
            return true;
        }
    }
    const std::size_t partial = bit % 64;
    return partial != 0 && whole < limbs_.size() &&
           (limbs_[whole] & ((std::uint64_t{1} << partial) - 1)) != 0;
}

UInt128 BigUnsigned::bitsFrom(std::size_t lowBit) const {
    UInt128 result = 0;
    for (int k = 0; k < 128; k += 64) {
        const std::size_t bit = lowBit + static_cast<std::size_t>(k);
        const std::size_t index = bit / 64;
        const std::size_t offset = bit % 64;
        std::uint64_t word = 0;
        if (index < limbs_.size()) {
            word = limbs_[index] >> offset;
            // An offset of 0 must skip this, since shifting a 64-bit word by 64 is undefined.
            if (offset != 0 && index + 1 < limbs_.size()) {
                word |= limbs_[index + 1] << (64 - offset);
            }
        }
        result |= static_cast<UInt128>(word) << k;
    }
    return result;
}

void BigUnsigned::multiply(std::uint64_t factor) {
    UInt128 carry = 0;
    for (auto& limb : limbs_) {
        // Cannot overflow: (2^64 - 1)^2 plus a carry below 2^64 is still under 2^128.
        const UInt128 product = static_cast<UInt128>(limb) * factor + carry;
        limb = static_cast<std::uint64_t>(product);
        carry = product >> 64;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint64_t>(carry));
    }
    // A factor of 0 leaves every limb zero; trimming turns that back into the empty form.
    trim();
}

void BigUnsigned::multiply(const BigUnsigned& factor) {
    if (isZero() || factor.isZero()) {
        limbs_.clear();
        return;
    }
    // A separate buffer keeps both operands intact until the end, so a number may be multiplied by
    // itself, as power does.
    std::vector<std::uint64_t> product(limbs_.size() + factor.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        UInt128 carry = 0;
        for (std::size_t j = 0; j < factor.limbs_.size(); ++j) {
            // Schoolbook multiplication; the largest possible sum is exactly 2^128 - 1, so it
            // fits.
            const UInt128 sum =
                static_cast<UInt128>(limbs_[i]) * factor.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint64_t>(sum);
            carry = sum >> 64;
        }
        // Assigned rather than added: no earlier row has reached this limb yet.
        product[i + factor.limbs_.size()] = static_cast<std::uint64_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
}

void BigUnsigned::add(std::uint64_t addend) {
    for (auto& limb : limbs_) {
        if (addend == 0) {
            return;
        }
        limb += addend;
        // Unsigned addition wrapped exactly when the sum is smaller than what was added; the carry
        // is then 1.
        addend = limb < addend ? 1 : 0;
    }
    if (addend != 0) {
        limbs_.push_back(addend);
    }
}

void BigUnsigned::shiftLeft(std::size_t bits) {
    // Inserting low limbs into an empty list would produce a zero with limbs.
    if (isZero()) {
        return;
    }
    const std::size_t whole = bits / 64;
    const std::size_t partial = bits % 64;
    if (partial != 0) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t next = limb >> (64 - partial);
            limb = (limb << partial) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    // Whole limbs go in at the low end: a shift by 70 moves bits by 6 above, then inserts one zero
    // limb.
    limbs_.insert(limbs_.begin(), whole, 0);
}

BigUnsigned BigUnsigned::shiftedRight(std::size_t bits) const {
    BigUnsigned result;
    const std::size_t whole = bits / 64;
    const std::size_t partial = bits % 64;
    for (std::size_t i = whole; i < limbs_.size(); ++i) {
        std::uint64_t limb = limbs_[i] >> partial;
        if (partial != 0 && i + 1 < limbs_.size()) {
            limb |= limbs_[i + 1] << (64 - partial);
        }
        result.limbs_.push_back(limb);
    }
    // The top limb may have lost all its bits in the shift.
    result.trim();
    return result;
}

std::uint64_t BigUnsigned::divide(std::uint64_t divisor) {
    UInt128 remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        // The remainder is below the divisor, so each quotient digit fits 64 bits. Working from
        // the top limb down carries it into the next one.
        const UInt128 current = (remainder << 64) | limbs_[i];
        limbs_[i] = static_cast<std::uint64_t>(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint64_t>(remainder);
}

int BigUnsigned::compare(const BigUnsigned& other) const {
    // With no zero limbs on top, more limbs means a larger number.
    if (limbs_.size() != other.limbs_.size()) {
        return limbs_.size() < other.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        if (limbs_[i] != other.limbs_[i]) {
            return limbs_[i] < other.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

void BigUnsigned::subtract(const BigUnsigned& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t take = (i < other.limbs_.size() ? other.limbs_[i] : 0);
        const std::uint64_t before = limbs_[i];
        limbs_[i] = before - take - borrow;
        // Also borrows when the limbs are equal and a borrow came in: 5 - 5 - 1 wraps.
        borrow = (before < take || (before == take && borrow != 0)) ? 1 : 0;
    }
    trim();
}

std::string BigUnsigned::toDecimal() const {
    if (isZero()) {
        return "0";
    }
    BigUnsigned rest = *this;
    std::vector<std::uint64_t> chunks;
    while (!rest.isZero()) {
        chunks.push_back(rest.divide(kTenPower19));
    }
    std::string digits = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
        const std::string chunk = std::to_string(chunks[i]);
        // Every chunk but the highest needs its leading zeros: 10^19 + 5 splits into 5 and 1, and
        // the 5 must become eighteen zeros and a 5.
        digits.append(kDigitsPerChunk - chunk.size(), '0');
        digits += chunk;
    }
    return digits;
}

// Takes both numbers by value because the numerator is used up as the running remainder. The
// denominator must not be zero: its lowest limb is read without a check.
UInt128 BigUnsigned::divide(BigUnsigned numerator, BigUnsigned denominator, bool& inexact) {
    UInt128 quotient = 0;
    const std::size_t length = denominator.bitLength();
    if (length <= 64) {
        const std::uint64_t divisor = denominator.limbs_[0];
        const std::uint64_t remainder = numerator.divide(divisor);
        inexact = remainder != 0;
        return numerator.bitsFrom(0);
    }
    // Estimate from the divisor's top 64 bits, rounded up so that the estimate never
    // overshoots; each round leaves a remainder some 2^63 times smaller, so a few do.
    const std::size_t shift = length - 64;
    const std::uint64_t top = static_cast<std::uint64_t>(denominator.bitsFrom(shift));
    while (numerator.compare(denominator) >= 0) {
        BigUnsigned estimate = numerator.shiftedRight(shift);
        // Here top + 1 would wrap to 0; dividing by 2^64 is a shift by one limb instead.
        if (top == ~std::uint64_t{0}) {
            estimate = estimate.shiftedRight(64);
        } else {
            estimate.divide(top + 1);
        }
        // Rounding down can give 0 although the numerator still holds the denominator at least
        // once, for example when they are equal. Taking 1 is then correct and keeps the loop
        // moving.
        if (estimate.isZero()) {
            estimate = BigUnsigned(1);
        }
        quotient += estimate.bitsFrom(0);
        estimate.multiply(denominator);
        // Never goes below zero, since the estimate is at most the true quotient.
        numerator.subtract(estimate);
    }
    inexact = !numerator.isZero();
    return quotient;
}

BigUnsigned BigUnsigned::powerOfTen(std::size_t exponent) {
    // 10^(256 i) and 10^j for j below 256: any power the floats need is one product of two.
    static constexpr std::size_t kStep = 256;
    static constexpr std::size_t kSteps = 24;
    struct Table {
        std::vector<BigUnsigned> small;
        std::vector<BigUnsigned> large;
        Table() {
            small.emplace_back(1);
            for (std::size_t j = 1; j < kStep; ++j) {
                small.push_back(small.back());
                small.back().multiply(10);
            }
            // The last small entry is 10^255, so one more factor of ten gives the step 10^256.
            BigUnsigned step = small.back();
            step.multiply(10);
            large.emplace_back(1);
            for (std::size_t i = 1; i < kSteps; ++i) {
                large.push_back(large.back());
                large.back().multiply(step);
            }
        }
    };
    // Built on the first call and shared, read-only, by later ones.
    static const Table table;
    // From 10^6144 up the table has no entry and the power is computed directly. Below that,
    // 10^5000 is large[19] times small[136].
    if (exponent >= kStep * kSteps) {
        return power(10, exponent);
    }
    BigUnsigned result = table.large[exponent / kStep];
    result.multiply(table.small[exponent % kStep]);
    return result;
}

void BigUnsigned::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

} // namespace qb::formconv
