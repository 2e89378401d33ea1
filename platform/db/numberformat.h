// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"

#include <string>
#include <string_view>

// The display texts of numbers, as the class library writes them: the general format with
// at most 15 significant digits, and the currency format of the international settings.
// Both work on decimal digits, so a double and a packed decimal (BCD) value are rounded the
// same way, half away from zero on the decimal digits.
namespace qb {

// value = (negative ? -1 : 1) * 0.d1 d2 d3 ... * 10^exponent; `digits` has no leading or
// trailing zero and is empty for zero.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The value rounded to `precision` significant digits (1 to 17).
DecimalNumber decimalFromDouble(double value, int precision);

// A whole number written as decimal digits ('0' to '9', leading zeros allowed) of which the
// last `decimals` are the fraction.
DecimalNumber decimalFromDigits(bool negative, std::string_view digits, int decimals);

DecimalNumber roundToSignificant(DecimalNumber number, int precision);
DecimalNumber roundToDecimals(DecimalNumber number, int decimals);

// The general format: fixed notation while the whole part has at most `precision` digits
// and the value is at least 0.0001, else scientific ("1,5E-7", "1E20"); no trailing zeros.
std::string formatGeneral(const DecimalNumber& number, int precision, char decimalSeparator);
std::string formatFloat(double value, const FormatSettings& settings); // 15 digits; NAN, INF

// The currency format: the settings' decimals, thousand separator, symbol and the position
// of the symbol and sign (currencyFormat 0 to 3, negCurrFormat 0 to 15).
std::string formatCurrency(const DecimalNumber& number, const FormatSettings& settings);
std::string formatCurrency(double value, const FormatSettings& settings);

} // namespace qb
