// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"

#include <string>
#include <string_view>

// The display texts of numbers, as the class library writes them: the general format with
// at most 15 significant digits, and the currency format of the international settings.
// Both work on decimal digits, so a double and a packed decimal (BCD) value are rounded the
// same way, half away from zero on the decimal digits. The digits live in the number itself
// and the texts are appended to the caller's buffer: a column of a million values makes no
// text of its own.
namespace qb {

// value = (negative ? -1 : 1) * 0.d1 d2 d3 ... * 10^exponent; the digits have no leading or
// trailing zero and there are none for zero.
struct DecimalNumber {
    // A BCD value has 32 digits; rounding may add one in front.
    static constexpr int capacity = 40;

    bool negative = false;
    int count = 0;
    char digits[capacity] = {};
    int exponent = 0;

    std::string_view digitText() const { return {digits, static_cast<std::size_t>(count)}; }
};

// The value rounded to `precision` significant digits (1 to 17).
DecimalNumber decimalFromDouble(double value, int precision);

// A whole number written as decimal digits ('0' to '9', leading zeros allowed) of which the
// last `decimals` are the fraction; digits beyond the capacity are rounded away.
DecimalNumber decimalFromDigits(bool negative, std::string_view digits, int decimals);

DecimalNumber roundToSignificant(DecimalNumber number, int precision);
DecimalNumber roundToDecimals(DecimalNumber number, int decimals);

// The general format: fixed notation while the whole part has at most `precision` digits
// and the value is at least 0.0001, else scientific ("1,5E-7", "1E20"); no trailing zeros.
void appendGeneral(std::string& out, const DecimalNumber& number, int precision,
                   char decimalSeparator);
std::string formatGeneral(const DecimalNumber& number, int precision, char decimalSeparator);

// A double in the general format with 15 digits; "NAN", "INF", "-INF".
void appendFloat(std::string& out, double value, char decimalSeparator);
std::string formatFloat(double value, const FormatSettings& settings);

// The currency format of a set of settings, laid out once: the settings' decimals, thousand
// separator, symbol and the position of the symbol and sign (currencyFormat 0 to 3,
// negCurrFormat 0 to 15).
class CurrencyFormat {
public:
    explicit CurrencyFormat(const FormatSettings& settings);

    void append(std::string& out, const DecimalNumber& number) const;
    void append(std::string& out, double value) const;

    // True when every amount's text is plain ASCII: symbol and separators.
    bool writesAsciiOnly() const { return asciiOnly_; }

private:
    struct Layout {
        std::string before; // what stands before the amount: symbol, sign, bracket, blank
        std::string after;
    };
    Layout positive_;
    Layout negative_;
    int decimals_;
    char decimalSeparator_;
    char thousandSeparator_;
    bool asciiOnly_;
};

std::string formatCurrency(const DecimalNumber& number, const FormatSettings& settings);
std::string formatCurrency(double value, const FormatSettings& settings);

} // namespace qb
