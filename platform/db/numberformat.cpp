// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qb {

namespace {

constexpr int displayPrecision = 15;

void trim(DecimalNumber& number) {
    const auto first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number = DecimalNumber{};
        return;
    }
    number.digits.erase(0, first);
    number.exponent -= static_cast<int>(first);
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
}

// Keeps the first `keep` digits (keep may be 0 or negative: the value then rounds to zero or
// to one unit of the first kept place), rounding half away from zero.
DecimalNumber keepDigits(DecimalNumber number, int keep) {
    if (number.digits.empty() || keep >= static_cast<int>(number.digits.size())) {
        return number;
    }
    if (keep < 0) {
        return DecimalNumber{};
    }
    const bool roundUp = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
            number.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[static_cast<std::size_t>(i)];
        } else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        }
    }
    trim(number);
    return number;
}

// The decimal digits of `value` in scientific notation: the shortest that read back as the
// value (precision < 0), or correctly rounded to `precision` significant digits.
DecimalNumber scientificDigits(double value, int precision) {
    char text[48];
    const auto result = precision < 0 ? std::to_chars(text, text + sizeof text - 1, value,
                                                      std::chars_format::scientific)
                                      : std::to_chars(text, text + sizeof text - 1, value,
                                                      std::chars_format::scientific, precision - 1);
    *result.ptr = '\0';
    DecimalNumber number;
    const char* p = text;
    if (*p == '-') {
        number.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            number.digits += *p;
        }
    }
    number.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    trim(number);
    return number;
}

std::string groupedWholePart(const DecimalNumber& number, char thousandSeparator) {
    const std::size_t length = number.exponent > 0 ? static_cast<std::size_t>(number.exponent) : 1;
    std::string grouped;
    grouped.reserve(length + length / 3);
    for (std::size_t i = 0; i < length; ++i) {
        if (thousandSeparator != '\0' && i > 0 && (length - i) % 3 == 0) {
            grouped.push_back(thousandSeparator);
        }
        grouped.push_back(i < number.digits.size() && number.exponent > 0 ? number.digits[i] : '0');
    }
    return grouped;
}

std::string fractionPart(const DecimalNumber& number, int decimals) {
    std::string fraction;
    for (int place = 0; place < decimals; ++place) {
        const int index = number.exponent + place; // digit index of this fraction place
        fraction += index >= 0 && index < static_cast<int>(number.digits.size())
                        ? number.digits[static_cast<std::size_t>(index)]
                        : '0';
    }
    return fraction;
}

// The class library's positive (0 to 3) and negative (0 to 15) currency layouts: "$" stands
// for the symbol and "1" for the amount.
std::string placeCurrency(const std::string& amount, bool negative, const FormatSettings& s) {
    static constexpr std::string_view positiveLayouts[] = {"$1", "1$", "$ 1", "1 $"};
    static constexpr std::string_view negativeLayouts[] = {
        "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)",
    };
    const std::string_view layout = negative ? negativeLayouts[std::clamp(s.negCurrFormat, 0, 15)]
                                             : positiveLayouts[std::clamp(s.currencyFormat, 0, 3)];
    std::string out;
    out.reserve(amount.size() + s.currencyString.size() + 3);
    for (const char c : layout) {
        if (c == '$') {
            out += s.currencyString;
        } else if (c == '1') {
            out += amount;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

DecimalNumber decimalFromDouble(double value, int precision) {
    precision = std::clamp(precision, 1, 17);
    if (value == 0.0 || !std::isfinite(value)) {
        return {};
    }
    // The shortest digits that read back as the value are its correct rounding to any
    // precision of 15 digits or fewer (15-digit decimals lie further apart than doubles),
    // except when the digits past the precision are a lone 5: the exact binary value then
    // decides the side, and the slower correctly rounded conversion is asked.
    DecimalNumber shortest = scientificDigits(value, -1);
    if (precision <= 15) {
        const auto keep = static_cast<std::size_t>(precision);
        if (shortest.digits.size() <= keep) {
            return shortest;
        }
        if (shortest.digits.compare(keep, std::string::npos, "5") != 0) {
            return keepDigits(std::move(shortest), precision);
        }
    }
    return scientificDigits(value, precision);
}

DecimalNumber decimalFromDigits(bool negative, std::string_view digits, int decimals) {
    DecimalNumber number;
    number.negative = negative;
    number.digits.assign(digits);
    number.exponent = static_cast<int>(digits.size()) - decimals;
    trim(number);
    return number;
}

DecimalNumber roundToSignificant(DecimalNumber number, int precision) {
    return keepDigits(std::move(number), precision);
}

DecimalNumber roundToDecimals(DecimalNumber number, int decimals) {
    const int keep = number.exponent + decimals;
    return keepDigits(std::move(number), keep);
}

std::string formatGeneral(const DecimalNumber& input, int precision, char decimalSeparator) {
    const DecimalNumber number = roundToSignificant(input, precision);
    if (number.digits.empty()) {
        return "0";
    }
    std::string out = number.negative ? "-" : "";
    const int count = static_cast<int>(number.digits.size());
    if (number.exponent > precision || number.exponent < -3) {
        out += number.digits[0];
        if (count > 1) {
            out += decimalSeparator;
            out.append(number.digits, 1);
        }
        out += 'E';
        out += std::to_string(number.exponent - 1);
        return out;
    }
    if (number.exponent <= 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<std::size_t>(-number.exponent), '0');
        out += number.digits;
        return out;
    }
    out += groupedWholePart(number, '\0');
    if (count > number.exponent) {
        out += decimalSeparator;
        out.append(number.digits, static_cast<std::size_t>(number.exponent));
    }
    return out;
}

std::string formatFloat(double value, const FormatSettings& settings) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    return formatGeneral(decimalFromDouble(value, displayPrecision), displayPrecision,
                         settings.decimalSeparator);
}

std::string formatCurrency(const DecimalNumber& input, const FormatSettings& settings) {
    const int decimals = std::clamp(settings.currencyDecimals, 0, 18);
    const DecimalNumber rounded =
        roundToDecimals(roundToSignificant(input, displayPrecision), decimals);
    if (rounded.exponent > displayPrecision) {
        // Too large for the fixed layout: the class library falls back to the general format.
        return formatGeneral(rounded, displayPrecision, settings.decimalSeparator);
    }
    std::string amount = groupedWholePart(rounded, settings.thousandSeparator);
    if (decimals > 0) {
        amount += settings.decimalSeparator;
        amount += fractionPart(rounded, decimals);
    }
    return placeCurrency(amount, rounded.negative && !rounded.digits.empty(), settings);
}

std::string formatCurrency(double value, const FormatSettings& settings) {
    if (!std::isfinite(value)) {
        return formatFloat(value, settings);
    }
    return formatCurrency(decimalFromDouble(value, displayPrecision), settings);
}

} // namespace qb
