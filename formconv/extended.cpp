// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/extended.h"

#include "formconv/bignum.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

namespace qb::formconv {

namespace {

constexpr int kExponentBias = 16383;
constexpr int kMaxBiasedExponent = 0x7FFF;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::size_t kSignificantDigits = 15;
// Past these decimal orders a value is beyond the largest extended float (about 1.19E4932)
// or below half the smallest one (about 3.6E-4951).
constexpr long kMaxDecimalOrder = 4932;
constexpr long kMinDecimalOrder = -4951;

long floorDivide(long numerator, long denominator) {
    const long quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1
                                                                                  : quotient;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Rounds the leading decimal digits of a value to 15 significant digits, ties to even, and
// drops the trailing zeros. `inexact` says whether nonzero digits follow the given ones;
// `order` is E of 0.d1d2... x 10^E and follows a carry.
void roundToSignificantDigits(std::string& digits, bool inexact, long& order) {
    if (digits.size() > kSignificantDigits) {
        const char first = digits[kSignificantDigits];
        bool up = first > '5';
        if (first == '5') {
            const bool moreAfter = inexact || digits.find_first_not_of(
                                                  '0', kSignificantDigits + 1) != std::string::npos;
            const bool lastOdd = ((digits[kSignificantDigits - 1] - '0') & 1) != 0;
            up = moreAfter || lastOdd;
        }
        digits.resize(kSignificantDigits);
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') {
                digits[--i] = '0';
            }
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++order;
            } else {
                ++digits[i - 1];
            }
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
}

std::string decimalDigits(UInt128 value) {
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return {digits.rbegin(), digits.rend()};
}

std::string layOut(const std::string& digits, long order) {
    std::string text;
    if (order > 15 || order < -3) {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += 'E';
        const long power = order - 1;
        if (power < 0) {
            text += '-';
        }
        text += std::to_string(power < 0 ? -power : power);
    } else if (order <= 0) {
        text = "0.";
        text.append(static_cast<std::size_t>(-order), '0');
        text += digits;
    } else {
        const auto whole = static_cast<std::size_t>(order);
        if (digits.size() <= whole) {
            text = digits;
            text.append(whole - digits.size(), '0');
        } else {
            text.assign(digits, 0, whole);
            text += '.';
            text.append(digits, whole);
        }
    }
    return text;
}

// Rounds a binary value to the extended float's precision. `bits` holds the value's leading
// bits with the top one at `topBit`; that top bit stands for 2^`exponent`; `inexact` says
// whether nonzero bits follow below `bits`.
std::optional<Extended80> roundToExtended(bool negative, UInt128 bits, int topBit, long exponent,
                                          bool inexact) {
    Extended80 result;
    result.signExponent = negative ? kSignBit : 0;
    long biased = exponent + kExponentBias;
    // Normal numbers keep 64 bits; below the smallest normal exponent the precision shrinks,
    // one bit per binary order, down to the smallest denormal 2^-16445.
    const long keep = biased >= 1 ? 64 : biased + 63;
    if (keep < 0) {
        return result;
    }
    const int shift = topBit + 1 - static_cast<int>(keep);
    const UInt128 one = 1;
    UInt128 kept = shift >= 128 ? 0 : bits >> shift;
    const bool guard = ((bits >> (shift - 1)) & 1) != 0;
    const bool sticky = inexact || (bits & ((one << (shift - 1)) - 1)) != 0;
    if (guard && (sticky || (kept & 1) != 0)) {
        ++kept;
    }
    if (biased >= 1) {
        if (kept >> 64 != 0) {
            kept >>= 1;
            ++biased;
        }
        if (biased >= kMaxBiasedExponent) {
            return std::nullopt;
        }
    } else {
        // A denormal that rounded up to 2^63 is the smallest normal number.
        biased = (kept >> 63) != 0 ? 1 : 0;
    }
    result.significand = static_cast<std::uint64_t>(kept);
    result.signExponent = static_cast<std::uint16_t>(result.signExponent | biased);
    return result;
}

} // namespace

Extended80 decodeExtended(const std::uint8_t* bytes) {
    Extended80 value;
    for (int i = 7; i >= 0; --i) {
        value.significand = (value.significand << 8) | bytes[i];
    }
    value.signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    return value;
}

void encodeExtended(const Extended80& value, std::uint8_t* bytes) {
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value.significand >> (8 * i));
    }
    bytes[8] = static_cast<std::uint8_t>(value.signExponent);
    bytes[9] = static_cast<std::uint8_t>(value.signExponent >> 8);
}

std::string extendedToText(const Extended80& value) {
    const int field = value.signExponent & kMaxBiasedExponent;
    std::uint64_t significand = value.significand;
    if (field == kMaxBiasedExponent) {
        const bool infinity = significand == (std::uint64_t{1} << 63);
        return infinity ? "INF" : "NAN";
    }
    if (significand == 0) {
        return "0";
    }
    // The value is significand x 2^power; the exponent field 0 scales as field 1 does. A
    // significand without its leading bit still has its plain value.
    long power = (field == 0 ? 1 : field) - kExponentBias - 63;
    const int zeros = std::countr_zero(significand);
    significand >>= zeros;
    power += zeros;

    // The value's first 18 to 21 decimal digits, as the integer value / 10^scale, and whether
    // more follow: enough to round to 15 digits exactly. The scale comes from the binary
    // order times log10(2), which fixes the decimal order within one.
    const long binaryOrder = static_cast<long>(64 - std::countl_zero(significand)) - 1 + power;
    const long orderEstimate = floorDivide(binaryOrder * 30103, 100000) + 1;
    const long scale = orderEstimate - 20;
    BigUnsigned numerator(significand);
    BigUnsigned denominator(1);
    if (power >= 0) {
        numerator.shiftLeft(static_cast<std::size_t>(power));
    } else {
        denominator.shiftLeft(static_cast<std::size_t>(-power));
    }
    if (scale >= 0) {
        denominator.multiply(BigUnsigned::powerOfTen(static_cast<std::size_t>(scale)));
    } else {
        numerator.multiply(BigUnsigned::powerOfTen(static_cast<std::size_t>(-scale)));
    }
    bool inexact = false;
    std::string digits = decimalDigits(BigUnsigned::divide(numerator, denominator, inexact));
    long order = static_cast<long>(digits.size()) + scale;
    roundToSignificantDigits(digits, inexact, order);

    std::string text = (value.signExponent & kSignBit) != 0 ? "-" : "";
    text += layOut(digits, order);
    return text;
}

namespace {

// A decimal number as written: its sign, its digits (whole part then fraction) and the power
// of ten they are scaled by.
struct DecimalText {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

std::optional<DecimalText> parseDecimal(std::string_view text) {
    DecimalText number;
    std::size_t i = 0;
    number.negative = i < text.size() && text[i] == '-';
    if (number.negative) {
        ++i;
    }
    const std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    if (i == wholeStart) {
        return std::nullopt;
    }
    number.digits.assign(text.substr(wholeStart, i - wholeStart));
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        number.digits.append(text.substr(fractionStart, i - fractionStart));
        number.exponent -= static_cast<long>(i - fractionStart);
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        const bool exponentNegative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        long written = 0;
        while (i < text.size() && isDigit(text[i])) {
            // Saturates far past any order the float can hold, so huge exponents stay finite.
            written = std::min(written * 10 + (text[i] - '0'), 1'000'000L);
            ++i;
        }
        if (i == exponentStart) {
            return std::nullopt;
        }
        number.exponent += exponentNegative ? -written : written;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace

std::optional<Extended80> textToExtended(std::string_view text) {
    std::optional<DecimalText> parsed = parseDecimal(text);
    if (!parsed) {
        return std::nullopt;
    }
    const bool negative = parsed->negative;
    std::string& digits = parsed->digits;
    long exponent = parsed->exponent;
    Extended80 zero;
    zero.signExponent = negative ? kSignBit : 0;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return zero;
    }
    const std::size_t last = digits.find_last_not_of('0');
    exponent += static_cast<long>(digits.size() - 1 - last);
    digits = digits.substr(first, last + 1 - first);
    // The value is digits x 10^exponent and lies in [10^(order-1), 10^order).
    const long order = static_cast<long>(digits.size()) + exponent;
    if (order - 1 > kMaxDecimalOrder) {
        return std::nullopt;
    }
    if (order <= kMinDecimalOrder) {
        return zero;
    }

    BigUnsigned number = BigUnsigned::fromDecimal(digits);
    if (exponent >= 0) {
        number.multiply(BigUnsigned::powerOfTen(static_cast<std::size_t>(exponent)));
        const std::size_t length = number.bitLength();
        if (length <= 128) {
            const UInt128 bits = number.bitsFrom(0) << (128 - length);
            return roundToExtended(negative, bits, 127, static_cast<long>(length) - 1, false);
        }
        return roundToExtended(negative, number.bitsFrom(length - 128), 127,
                               static_cast<long>(length) - 1, number.anyBitBelow(length - 128));
    }

    // digits / 10^n: scale one side by a power of two so that the quotient has 127 or 128
    // bits; the remainder only tells whether the value goes on.
    BigUnsigned divisor = BigUnsigned::powerOfTen(static_cast<std::size_t>(-exponent));
    const long scale =
        127 - (static_cast<long>(number.bitLength()) - static_cast<long>(divisor.bitLength()));
    if (scale >= 0) {
        number.shiftLeft(static_cast<std::size_t>(scale));
    } else {
        divisor.shiftLeft(static_cast<std::size_t>(-scale));
    }
    bool inexact = false;
    const UInt128 quotient = BigUnsigned::divide(std::move(number), divisor, inexact);
    const int topBit = (quotient >> 127) != 0 ? 127 : 126;
    return roundToExtended(negative, quotient, topBit, topBit - scale, inexact);
}

namespace {

// An IEEE 754 binary float of `fractionBits` stored fraction bits and `exponentBits` exponent
// bits, widened to the extended layout, which holds every such value exactly.
Extended80 extendedFromIeee(std::uint64_t bits, int fractionBits, int exponentBits) {
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << fractionBits) - 1);
    const auto field = static_cast<long>((bits >> fractionBits) & ((1u << exponentBits) - 1));
    const long maxField = (1L << exponentBits) - 1;
    const long bias = (1L << (exponentBits - 1)) - 1;
    Extended80 value;
    const bool negative = ((bits >> (fractionBits + exponentBits)) & 1) != 0;
    const std::uint16_t sign = negative ? kSignBit : 0;
    if (field == maxField) {
        // Infinity keeps a bare leading bit; a not-a-number keeps its payload, never zero.
        value.significand = (std::uint64_t{1} << 63) | (fraction << (63 - fractionBits));
        value.signExponent = static_cast<std::uint16_t>(sign | kMaxBiasedExponent);
        return value;
    }
    if (field == 0) {
        if (fraction == 0) {
            value.signExponent = sign;
            return value;
        }
        // A denormal: its value is fraction x 2^(1 - bias - fractionBits); normalised here.
        const int shift = std::countl_zero(fraction);
        value.significand = fraction << shift;
        const long exponent = 1 - bias - fractionBits + (63 - shift);
        value.signExponent = static_cast<std::uint16_t>(sign | (exponent + kExponentBias));
        return value;
    }
    value.significand = (std::uint64_t{1} << 63) | (fraction << (63 - fractionBits));
    value.signExponent = static_cast<std::uint16_t>(sign | (field - bias + kExponentBias));
    return value;
}

Extended80 widen(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return extendedFromIeee(bits, 23, 8);
}

Extended80 widen(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return extendedFromIeee(bits, 52, 11);
}

// Whether the magnitude of `value` is at most that of the text written for the type's
// largest value.
template <typename Float>
bool withinTextOfLargest(const Extended80& value) {
    static const Extended80 largest =
        *textToExtended(extendedToText(widen(std::numeric_limits<Float>::max())));
    const auto magnitude = [](const Extended80& x) {
        return std::pair(x.signExponent & kMaxBiasedExponent, x.significand);
    };
    return magnitude(value) <= magnitude(largest);
}

template <typename Float, typename Bits>
std::optional<Bits> textToIeee(std::string_view text) {
    const std::optional<Extended80> shape = textToExtended(text);
    if (!shape) {
        return std::nullopt;
    }
    Float value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = (shape->signExponent & kSignBit) != 0;
        if ((shape->signExponent & kMaxBiasedExponent) < kExponentBias) {
            // Too small for the type: a zero.
            value = negative ? -Float{0} : Float{0};
        } else if (withinTextOfLargest<Float>(*shape)) {
            // The 15 digits of the largest value round it up past itself; they stand for it.
            value =
                negative ? -std::numeric_limits<Float>::max() : std::numeric_limits<Float>::max();
        } else {
            return std::nullopt;
        }
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    Bits bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

Extended80 extendedFromSingle(std::uint32_t bits) {
    return extendedFromIeee(bits, 23, 8);
}

Extended80 extendedFromDouble(std::uint64_t bits) {
    return extendedFromIeee(bits, 52, 11);
}

std::optional<std::uint32_t> textToSingle(std::string_view text) {
    return textToIeee<float, std::uint32_t>(text);
}

std::optional<std::uint64_t> textToDouble(std::string_view text) {
    return textToIeee<double, std::uint64_t>(text);
}

} // namespace qb::formconv
