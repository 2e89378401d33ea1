// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qb {
namespace {

// Checks how numbers become text, in general form and as money, by comparing exact strings.
// General form keeps 15 significant digits, drops trailing zeros, and changes to an exponent when
// the rounded value has more integer digits than that or is very small: 999999999999999.9 rounds
// up to a sixteenth digit and gives 1E15. Money starts from the same 15 digits, rounds again to
// the set decimals, then adds grouping, symbol and sign.
TEST(NumberFormat, GeneralFormatKeepsFifteenDigits) {
    const FormatSettings french = FormatSettings::french();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "0"},
        {1.34, "1,34"},
        {-40, "-40"},
        {1234.5, "1234,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E15"},
        {1e20, "1E20"},
        {-1.5e-7, "-1,5E-7"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {std::nan(""), "NAN"},
        {inf, "INF"},
        {-inf, "-INF"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatFloat(value, french), text) << value;
    }
}

// The last number of decimalFromDigits counts the digits after the decimal point: "00012345" with
// 2 is 123.45, its leading zeros dropped. A negative "0000" loses its sign.
TEST(NumberFormat, DecimalDigitsRoundHalfAwayFromZero) {
    EXPECT_EQ(formatGeneral(decimalFromDigits(false, "00012345", 2), 15, ','), "123,45");
    EXPECT_EQ(formatGeneral(decimalFromDigits(true, "0000", 2), 15, ','), "0");
    EXPECT_EQ(formatGeneral(decimalFromDigits(false, "12345678901234567890", 2), 15, '.'),
              "1.23456789012346E17");
    // Seventeen nines with one decimal are 9999999999999999.9. Rounding to 15 digits carries
    // through all of them, so the exponent goes from 15 to 16.
    EXPECT_EQ(formatGeneral(decimalFromDigits(true, "99999999999999999", 1), 15, '.'), "-1E16");
}

// -0.001 rounds to zero and so shows no minus; 1e16 has too many integer digits and falls back to
// the general form, without symbol or decimals.
TEST(NumberFormat, CurrencyUsesTheSettings) {
    const FormatSettings french = FormatSettings::french();
    const std::vector<std::pair<double, std::string>> cases = {
        {7320, "7 320,00 F"},
        {-40, "-40,00 F"},
        {13.002, "13,00 F"},
        {0.005, "0,01 F"},
        {2.675, "2,68 F"}, // 15 digits first, as the class library rounds: not 2,67
        {-0.001, "0,00 F"},
        {1234567.891, "1 234 567,89 F"},
        {1e16, "1E16"},
        {12345678, "12 345 678,00 F"},
        {-123456, "-123 456,00 F"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatCurrency(value, french), text) << value;
    }
}

TEST(NumberFormat, CurrencyLayoutsPlaceSymbolAndSign) {
    FormatSettings s = FormatSettings::french();
    const std::vector<std::string> positive = {"F5,00", "5,00F", "F 5,00", "5,00 F"};
    for (int format = 0; format < 4; ++format) {
        s.currencyFormat = format;
        EXPECT_EQ(formatCurrency(5, s), positive[static_cast<std::size_t>(format)]);
    }
    const std::vector<std::string> negative = {
        "(F5,00)", "-F5,00",  "F-5,00",  "F5,00-",  "(5,00F)", "-5,00F",  "5,00-F",   "5,00F-",
        "-5,00 F", "-F 5,00", "5,00 F-", "F 5,00-", "F -5,00", "5,00- F", "(F 5,00)", "(5,00 F)",
    };
    for (int format = 0; format < 16; ++format) {
        s.negCurrFormat = format;
        EXPECT_EQ(formatCurrency(-5, s), negative[static_cast<std::size_t>(format)]) << format;
    }
    // Starts again from the French settings, because the loop above leaves the last negative
    // layout in s.
    s = FormatSettings::french();
    s.currencyDecimals = 0;
    s.thousandSeparator = '.';
    s.currencyString = "€";
    EXPECT_EQ(formatCurrency(1234567.5, s), "1.234.568 €");
    // A symbol too long to stand in the amount's own text is written around it all the same.
    s.currencyString = std::string(70, 'E');
    s.negCurrFormat = 14; // "($ 1)"
    // With no decimals, 2.5 becomes 3 on both sides of zero: the half moves away from zero, not to
    // the even digit.
    EXPECT_EQ(formatCurrency(-2.5, s), "(" + s.currencyString + " 3)");
    EXPECT_EQ(formatCurrency(2.5, s), "3 " + s.currencyString);
}

} // namespace
} // namespace qb
