// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"

#include "formconv/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace qb::formconv {
namespace {

// Checks the conversions between ten-byte extended floats and decimal text in three ways. Fixed
// tables pin the layout, the text forms, the rounding and the refusals, with most table values
// built from integers so that they are exact. Where long double has a 64-bit significand, random
// values and random texts are also compared with the C library, passing through the same byte
// layout. A last test needs no reference and checks that written text reads back to the same text.
// The randomised tests take one seed each and print it with a failure, so a failing run can be
// replayed.
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

// Gives value x 2^binaryShift without rounding, by moving the highest set bit up to bit 63 and
// lowering the exponent by the same amount. For (3, -1) the shift is 62, so the exponent is 16383
// + 63 - 62 - 1 = 16383 and the significand 0xC000000000000000, which is 1.5. The value must not
// be zero: it has no set bit to move, and the shift would be 64.
Extended80 exactInteger(std::uint64_t value, int binaryShift = 0) {
    const int shift = std::countl_zero(value);
    return {value << shift, static_cast<std::uint16_t>(16383 + 63 - shift + binaryShift)};
}

TEST(ExtendedLayout, BytesAreSignificandThenSignAndExponentLittleEndian) {
    // The significand's bytes all differ, so a swapped pair shows up. The eighth byte, 0x88, lands
    // on top and sets the leading bit; FF BF gives 0xBFFF, the sign bit over exponent 0x3FFF.
    const std::uint8_t bytes[10] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88, 0xFF, 0xBF};
    const Extended80 value = decodeExtended(bytes);
    EXPECT_EQ(value.significand, 0x8807060504030201ULL);
    EXPECT_EQ(value.signExponent, 0xBFFF);
    std::uint8_t again[10] = {};
    encodeExtended(value, again);
    EXPECT_EQ(std::memcmp(bytes, again, 10), 0);
}

TEST(ExtendedToText, FollowsTheFixedAndExponentForms) {
    struct Case {
        Extended80 value;
        const char* text;
    };
    // Text holds at most 15 significant digits, and a whole part of 16 digits or more switches to
    // the exponent form. The raw 0xC000 is the sign bit over exponent 0x4000: 2.5 is 1.25 x 2^1,
    // so its exponent field is 16384. The signs of zero and of infinity are dropped from the text.
    const Case cases[] = {
        {exactInteger(3, -1), "1.5"},
        {exactInteger(5, -1), "2.5"},
        {{exactInteger(5, -1).significand, 0xC000}, "-2.5"},
        {exactInteger(1'000'000'000'000'000ULL), "1E15"},
        {exactInteger(100'000'000'000'000ULL), "100000000000000"},
        {exactInteger(123'456'789'012'345ULL), "123456789012345"},
        {exactInteger(1'234'567'890'123'456ULL), "1.23456789012346E15"},
        {exactInteger(286'102'294'921'875ULL, 19), "1.5E20"}, // 3 x 5^20 x 2^19
        {exactInteger(1, -1), "0.5"},
        {exactInteger(1, -3), "0.125"},
        {exactInteger(1, -10), "0.0009765625"},
        {exactInteger(1, -14), "6.103515625E-5"},
        {exactInteger(123456, -10), "120.5625"},
        // Ties in the 16th digit go to the even neighbour, as the exact value says.
        {exactInteger(1'000'000'000'000'005ULL), "1E15"},
        {exactInteger(1'000'000'000'000'015ULL), "1.00000000000002E15"},
        {exactInteger(1'000'000'000'000'025ULL), "1.00000000000002E15"},
        {exactInteger(1'000'000'000'000'026ULL), "1.00000000000003E15"},
        // A carry through all fifteen digits moves the exponent.
        {exactInteger(1'999'999'999'999'999ULL, -1), "1E15"},
        {exactInteger(99'999'999'999'999'999ULL, -1), "5E16"},
        {{0, 0}, "0"},
        {{0, 0x8000}, "0"},
        {{kLeadingBit, 0x7FFF}, "INF"},
        {{kLeadingBit, 0xFFFF}, "INF"},
        {{kLeadingBit | 1, 0x7FFF}, "NAN"},
        {{0, 0x7FFF}, "NAN"},
        {{~std::uint64_t{0}, 0x7FFE}, "1.18973149535723E4932"},
        {{1, 0}, "3.64519953188247E-4951"},
        // A significand without its leading bit still has its plain value.
        {{std::uint64_t{3} << 61, 0x3FFF}, "0.75"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extendedToText(c.value), c.text) << c.text;
    }
}

TEST(TextToExtended, ReadsDecimalTextToTheNearestValue) {
    struct Case {
        const char* text;
        Extended80 value;
    };
    // The two values near 0.0025 have no exact binary form, so they are checked against another
    // spelling of the same number instead of a built value. A zero keeps its sign here, and an
    // exponent far below the range gives zero, not a refusal.
    const Case cases[] = {
        {"1.5", exactInteger(3, -1)},
        {"1.", exactInteger(1)},
        {"-2.5E-3", *textToExtended("-0.0025")},
        {"25e-4", *textToExtended("0.0025")},
        {"1E15", exactInteger(1'000'000'000'000'000ULL)},
        {"1e+15", exactInteger(1'000'000'000'000'000ULL)},
        {"0000123.4500E2", exactInteger(12345)},
        {"0", {0, 0}},
        {"-0.0", {0, 0x8000}},
        {"1E-99999999999", {0, 0}},
        {"3.6451995318824746E-4951", {1, 0}},
        {"1.18973149535723176502E4932", {~std::uint64_t{0}, 0x7FFE}},
    };
    for (const Case& c : cases) {
        const auto value = textToExtended(c.text);
        // The assertion leaves the test on an empty result, so the dereference below is reached
        // only with a value.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

TEST(TextToExtended, RefusesOtherShapesAndValuesBeyondTheRange) {
    // A digit is needed before the point and after the E, and a leading plus is refused. The last
    // three texts are well formed but exceed the largest value, about 1.19E4932; overflow is
    // refused although underflow reads as zero.
    for (const char* text : {"", "-", ".5", "-.5", "+1", "1-2", "1.2.3", "1E", "1E+", "1e5x", "--1",
                             "1E4933", "1.2E99999999999", "2E4932"}) {
        EXPECT_FALSE(textToExtended(text).has_value()) << text;
    }
}

#if LDBL_MANT_DIG == 64
// This machine's long double has the same layout; its C library converts exactly and serves
// as the reference.

long double asLongDouble(const Extended80& value) {
    long double result = 0;
    // A long double takes more room than the ten bytes that are encoded, so the buffer has its
    // full size and the padding stays zero.
    std::uint8_t bytes[sizeof(long double)] = {};
    encodeExtended(value, bytes);
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

Extended80 fromLongDouble(long double value) {
    // The whole object is copied, but only its first ten bytes are decoded, so whatever the
    // padding holds has no effect.
    std::uint8_t bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, sizeof value);
    return decodeExtended(bytes);
}

// A decimal number, sign, digits without leading or trailing zeros, and order E of
// 0.d1d2... x 10^E, read from either of the writer's forms or from printf's.
struct Decimal {
    bool negative = false;
    std::string digits;
    // For 1.5E20 the digits are "15" and the order is 21, since 0.15 x 10^21 is the same number.
    long order = 0;
    bool operator==(const Decimal&) const = default;
};

// Brings both notations to one form, so that only sign, digits and magnitude are compared.
// "0.0009765625" has one digit before the point and four leading zeros once the point is gone, so
// its order is 1 - 4 = -3. "9.76562500000000e-04" gives 1 - 0 - 4 = -3 and, without its trailing
// zeros, the same digits.
Decimal readDecimal(std::string text) {
    Decimal d;
    if (!text.empty() && text[0] == '-') {
        d.negative = true;
        text.erase(0, 1);
    }
    long exponent = 0;
    const std::size_t e = text.find_first_of("Ee");
    if (e != std::string::npos) {
        exponent = std::stol(text.substr(e + 1));
        text.resize(e);
    }
    const std::size_t dot = text.find('.');
    // The digits before the point must be counted before the point is erased; text without a point
    // is whole throughout.
    long whole = static_cast<long>(dot == std::string::npos ? text.size() : dot);
    if (dot != std::string::npos) {
        text.erase(dot, 1);
    }
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) {
        // Zero loses its sign here on purpose of the comparison: printf writes
        // "-0.00000000000000e+00" where the writer gives "0".
        return {};
    }
    d.digits = text.substr(first, text.find_last_not_of('0') + 1 - first);
    d.order = whole - static_cast<long>(first) + exponent;
    return d;
}

// The leading bit is set in each case, so these are normal numbers. Shifting the random bits right
// in case 1 leaves a run of zeros below the leading bit, which gives values just above a power of
// two.
std::uint64_t randomSignificand(std::mt19937_64& random) {
    switch (random() % 4) {
    case 0:
        return kLeadingBit | (random() & 0xFFFF000000000000ULL); // few digits
    case 1:
        return kLeadingBit | (random() >> (random() % 64));
    default:
        return kLeadingBit | random();
    }
}

std::uint16_t randomExponent(std::mt19937_64& random) {
    // Half of the draws stay between 2^-80 and 2^79, where both text forms occur. The other half
    // spread over fields 1 to 0x7FFD, which leaves out zero and denormals (field 0) as well as
    // infinities and not-a-numbers (0x7FFF).
    const int field = (random() % 2 == 0) ? static_cast<int>(16383 - 80 + random() % 160)
                                          : static_cast<int>(1 + random() % 0x7FFD);
    return static_cast<std::uint16_t>(field | ((random() % 2) << 15));
}

TEST(ExtendedToText, AgreesWithTheCLibraryOnRandomValues) {
    const std::uint64_t seed = qb::testing::testSeed();
    std::mt19937_64 random(seed);
    for (int i = 0; i < 3000; ++i) {
        Extended80 value{randomSignificand(random), randomExponent(random)};
        if (i % 10 == 0) {
            // Every tenth value gets exponent field 0. The shift is at least 1, so the leading bit
            // is clear and the value is a denormal or zero, which randomExponent does not produce.
            value = {random() >> (1 + random() % 63),
                     static_cast<std::uint16_t>((random() % 2) << 15)};
        }
        char reference[64];
        // One digit before the point and 14 after it make the 15 significant digits that the
        // writer keeps.
        std::snprintf(reference, sizeof reference, "%.14Le", asLongDouble(value));
        const std::string text = extendedToText(value);
        ASSERT_EQ(readDecimal(text), readDecimal(reference))
            << "QUILLBOX_SEED=" << seed << ": " << std::hex << value.significand << " "
            << value.signExponent << std::dec << " gives " << text << " against " << reference;
    }
}

TEST(TextToExtended, AgreesWithTheCLibraryOnRandomText) {
    const std::uint64_t seed = qb::testing::testSeed();
    std::mt19937_64 random(seed);
    for (int i = 0; i < 3000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 30);
        // A point at 0 or at the full digit count is not written at all, so the text neither
        // begins nor ends with a point. A leading one would be refused by the reader.
        const int point = static_cast<int>(random() % (digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point && k > 0) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        // A third of the texts reach exponents of 5000 either way, past both ends of the range, so
        // overflow and underflow are drawn too. With 40 the remainder runs from 0 to 80 and the
        // exponent from -40 to 40.
        const long range = (i % 3 == 0) ? 5000 : 40;
        text += "E" + std::to_string(static_cast<long>(random() % (2 * range + 1)) - range);

        errno = 0;
        const long double reference = std::strtold(text.c_str(), nullptr);
        const auto value = textToExtended(text);
        // strtold reports overflow as an infinity, while the reader returns no value.
        if (std::isinf(reference)) {
            ASSERT_FALSE(value.has_value()) << "QUILLBOX_SEED=" << seed << ": " << text;
        } else {
            ASSERT_TRUE(value.has_value()) << "QUILLBOX_SEED=" << seed << ": " << text;
            // This compares the bit patterns, so the sign of a zero result counts as well.
            ASSERT_EQ(*value, fromLongDouble(reference))
                << "QUILLBOX_SEED=" << seed << ": " << text;
        }
    }
}

TEST(TextToExtended, FindsTheRoundingEdgesOfTheRange) {
    // The largest value plus half a unit is 1.18973149535723176505351158982948866796...E4932:
    // just below it rounds down to the largest value, just above it to infinity, which no
    // form holds.
    const Extended80 largest{~std::uint64_t{0}, 0x7FFE};
    // Each pair of texts differs only in the last digit and encloses the halfway point. A reader
    // that cut off its digits early would give both the same result.
    EXPECT_EQ(textToExtended("1.189731495357231765053511589829488667E4932"), largest);
    EXPECT_FALSE(textToExtended("1.189731495357231765053511589829488668E4932").has_value());
    // Half the smallest denormal is 1.82259976594123730126420296680970990819...E-4951.
    EXPECT_EQ(textToExtended("1.822599765941237301264202966809709908E-4951"), (Extended80{0, 0}));
    EXPECT_EQ(textToExtended("1.822599765941237301264202966809709909E-4951"), (Extended80{1, 0}));
    // Ties the hand-written constant to the platform's own largest value.
    EXPECT_EQ(fromLongDouble(LDBL_MAX), largest);
}
#endif

TEST(ExtendedText, FifteenDigitTextReadsBackToItself) {
    const std::uint64_t seed = qb::testing::testSeed();
    std::mt19937_64 random(seed);
    for (int i = 0; i < 2000; ++i) {
        // Fields run from 0 to 0x7FFE, which keeps infinities and not-a-numbers out. Field 0 takes
        // a significand with a clear leading bit, the others one with it set.
        const int field = static_cast<int>(random() % 0x7FFF);
        Extended80 value{field == 0 ? random() >> 1 : (random() | kLeadingBit),
                         static_cast<std::uint16_t>(field | ((random() % 2) << 15))};
        const std::string text = extendedToText(value);
        const auto back = textToExtended(text);
        ASSERT_TRUE(back.has_value()) << "QUILLBOX_SEED=" << seed << ": " << text;
        // The texts are compared, not the values: 15 digits are too few to identify a 64-bit
        // significand, so the value read back may differ from the first one while its text may
        // not.
        ASSERT_EQ(extendedToText(*back), text) << "QUILLBOX_SEED=" << seed;
    }
}

} // namespace
} // namespace qb::formconv
