// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/numberformat.h"

#include "platform/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qb {

namespace {

constexpr int displayPrecision = 15;

// Drops the leading and trailing zeros; a number of no digit left is zero, unsigned.
void trim(DecimalNumber& number) {
    int first = 0;
    while (first < number.count && number.digits[first] == '0') {
        ++first;
    }
    if (first == number.count) {
        number = DecimalNumber{};
        return;
    }
    int last = number.count;
    while (number.digits[last - 1] == '0') {
        --last;
    }
    if (first > 0) { // most digits start with a significant one: nothing to move
        std::memmove(number.digits, number.digits + first, static_cast<std::size_t>(last - first));
    }
    number.count = last - first;
    number.exponent -= first;
}

// Keeps the first `keep` digits (keep may be 0 or negative: the value then rounds to zero or
// to one unit of the first kept place), rounding half away from zero.
void keepDigits(DecimalNumber& number, int keep) {
    if (number.count == 0 || keep >= number.count) {
        return;
    }
    if (keep < 0) {
        number = DecimalNumber{};
        return;
    }
    const bool roundUp = number.digits[keep] >= '5';
    number.count = keep;
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && number.digits[i] == '9') {
            number.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[i];
        } else {
            std::memmove(number.digits + 1, number.digits, static_cast<std::size_t>(keep));
            number.digits[0] = '1';
            ++number.count;
            ++number.exponent;
        }
    }
    trim(number);
}

// Sets `number` to the decimal digits of `value` in scientific notation: the shortest that read
// back as the value (precision < 0), or correctly rounded to `precision` significant digits.
void scientificDigits(double value, int precision, DecimalNumber& number) {
    char text[48];
    const auto result = precision < 0 ? std::to_chars(text, text + sizeof text - 1, value,
                                                      std::chars_format::scientific)
                                      : std::to_chars(text, text + sizeof text - 1, value,
                                                      std::chars_format::scientific, precision - 1);
    number = DecimalNumber{};
    const char* p = text;
    if (*p == '-') {
        number.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && number.count < DecimalNumber::capacity) {
            number.digits[number.count++] = *p;
        }
    }
    int exponent = 0;
    if (p < result.ptr && *p == 'e') {
        ++p;
        if (*p == '+') {
            ++p;
        }
        std::from_chars(p, result.ptr, exponent);
    }
    number.exponent = exponent + 1;
    trim(number);
}

// A number's text made on the stack and appended in one piece. It holds the longest text
// of these formats: 40 digits, as many zeros or separators, a sign and an exponent.
class NumberText {
public:
    void put(char c) { text_[length_++] = c; }
    void put(const char* text, int count) {
        std::memcpy(text_ + length_, text, static_cast<std::size_t>(count));
        length_ += static_cast<std::size_t>(count);
    }
    void zeros(int count) {
        std::memset(text_ + length_, '0', static_cast<std::size_t>(count));
        length_ += static_cast<std::size_t>(count);
    }
    void exponent(int value) {
        length_ = static_cast<std::size_t>(
            std::to_chars(text_ + length_, text_ + sizeof text_, value).ptr - text_);
    }
    void appendTo(std::string& out) const { out.append(text_, length_); }

    // What may stand around a number in the same text (a currency symbol and its sign).
    static constexpr std::size_t roomAround = 64;
    void put(std::string_view text) {
        std::memcpy(text_ + length_, text.data(), text.size());
        length_ += text.size();
    }

private:
    char text_[160 + roomAround];
    std::size_t length_ = 0;
};

// The whole part, at least one digit, with a thousand separator unless it is '\0'.
void putWholePart(NumberText& out, const DecimalNumber& number, char thousandSeparator) {
    const int length = number.exponent > 0 ? number.exponent : 1;
    // Counted down to the next separator: the first group has the digits left over by the
    // groups of three.
    int groupLeft = (length - 1) % 3 + 1;
    for (int i = 0; i < length; ++i) {
        if (groupLeft == 0) {
            if (thousandSeparator != '\0') {
                out.put(thousandSeparator);
            }
            groupLeft = 3;
        }
        out.put(i < number.count && number.exponent > 0 ? number.digits[i] : '0');
        --groupLeft;
    }
}

void putFraction(NumberText& out, const DecimalNumber& number, int decimals) {
    for (int place = 0; place < decimals; ++place) {
        const int index = number.exponent + place; // digit index of this fraction place
        out.put(index >= 0 && index < number.count ? number.digits[index] : '0');
    }
}

// Most amounts and measures are a whole number of units of a decimal place (13.25, 7320):
// when value × 10^d is a whole number N of at most 15 digits for some small d, N / 10^d is the
// value's rounding to 15 significant digits, since the value lies within a rounding error
// (2^-53 of it) of that 15-digit number and half a 15-digit step (5 × 10^-16 of it at least)
// from any other rounding. Then no conversion of the double is needed.
bool exactDecimal(double value, DecimalNumber& number) {
    constexpr double limit = 1e15;
    double scale = 1;
    for (int decimals = 0; decimals <= 6; ++decimals, scale *= 10) {
        const double scaled = value * scale;
        if (!(std::fabs(scaled) < limit)) {
            return false;
        }
        if (scaled != std::trunc(scaled)) {
            continue;
        }
        const auto whole = static_cast<long long>(std::fabs(scaled));
        number = DecimalNumber{};
        number.negative = scaled < 0;
        const char* end =
            std::to_chars(number.digits, number.digits + DecimalNumber::capacity, whole).ptr;
        number.count = static_cast<int>(end - number.digits);
        number.exponent = number.count - decimals;
        trim(number);
        return true;
    }
    return false;
}

} // namespace

DecimalNumber decimalFromDouble(double value, int precision) {
    // One number, filled in place and returned without a copy: a copy read back right after
    // its digits were written one by one stalls on every value of a column.
    DecimalNumber number;
    precision = std::clamp(precision, 1, 17);
    if (value == 0.0 || !std::isfinite(value)) {
        return number;
    }
    // The shortest digits that read back as the value are its correct rounding to any
    // precision of 15 digits or fewer (15-digit decimals lie further apart than doubles),
    // except when the digits past the precision are a lone 5: the exact binary value then
    // decides the side, and the slower correctly rounded conversion is asked.
    if (precision == displayPrecision && exactDecimal(value, number)) {
        return number;
    }
    scientificDigits(value, -1, number);
    if (precision <= 15) {
        if (number.count <= precision) {
            return number;
        }
        const bool loneFive = number.count == precision + 1 && number.digits[precision] == '5';
        if (!loneFive) {
            keepDigits(number, precision);
            return number;
        }
    }
    scientificDigits(value, precision, number);
    return number;
}

DecimalNumber decimalFromDigits(bool negative, std::string_view digits, int decimals) {
    DecimalNumber number;
    number.negative = negative;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::string_view significant = digits.substr(first);
    number.exponent = static_cast<int>(significant.size()) - decimals;
    // One digit past the capacity decides the rounding of the last one kept.
    const auto kept = std::min<std::size_t>(significant.size(), DecimalNumber::capacity - 1);
    std::copy_n(significant.begin(), kept, number.digits);
    number.count = static_cast<int>(kept);
    if (kept < significant.size()) {
        number.digits[number.count++] = significant[kept];
        keepDigits(number, static_cast<int>(kept));
    }
    trim(number);
    return number;
}

DecimalNumber roundToSignificant(DecimalNumber number, int precision) {
    keepDigits(number, precision);
    return number;
}

DecimalNumber roundToDecimals(DecimalNumber number, int decimals) {
    keepDigits(number, number.exponent + decimals);
    return number;
}

void appendGeneral(std::string& out, const DecimalNumber& input, int precision,
                   char decimalSeparator) {
    // No number has more digits than its capacity, so no wider precision changes a text.
    precision = std::clamp(precision, 1, DecimalNumber::capacity);
    // Most numbers have their digits already: no copy to round.
    DecimalNumber rounded;
    if (input.count > precision) {
        rounded = roundToSignificant(input, precision);
    }
    const DecimalNumber& number = input.count > precision ? rounded : input;
    if (number.count == 0) {
        out += '0';
        return;
    }
    NumberText text;
    if (number.negative) {
        text.put('-');
    }
    if (number.exponent > precision || number.exponent < -3) {
        text.put(number.digits[0]);
        if (number.count > 1) {
            text.put(decimalSeparator);
            text.put(number.digits + 1, number.count - 1);
        }
        text.put('E');
        text.exponent(number.exponent - 1);
    } else if (number.exponent <= 0) {
        text.put('0');
        text.put(decimalSeparator);
        text.zeros(-number.exponent);
        text.put(number.digits, number.count);
    } else {
        putWholePart(text, number, '\0');
        if (number.count > number.exponent) {
            text.put(decimalSeparator);
            text.put(number.digits + number.exponent, number.count - number.exponent);
        }
    }
    text.appendTo(out);
}

std::string formatGeneral(const DecimalNumber& number, int precision, char decimalSeparator) {
    std::string out;
    appendGeneral(out, number, precision, decimalSeparator);
    return out;
}

void appendFloat(std::string& out, double value, char decimalSeparator) {
    if (std::isnan(value)) {
        out += "NAN";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
    } else {
        appendGeneral(out, decimalFromDouble(value, displayPrecision), displayPrecision,
                      decimalSeparator);
    }
}

std::string formatFloat(double value, const FormatSettings& settings) {
    std::string out;
    appendFloat(out, value, settings.decimalSeparator);
    return out;
}

CurrencyFormat::CurrencyFormat(const FormatSettings& s)
    : decimals_(std::clamp(s.currencyDecimals, 0, 18)), decimalSeparator_(s.decimalSeparator),
      thousandSeparator_(s.thousandSeparator) {
    // The class library's positive (0 to 3) and negative (0 to 15) currency layouts: "$"
    // stands for the symbol and "1" for the amount.
    static constexpr std::string_view positiveLayouts[] = {"$1", "1$", "$ 1", "1 $"};
    static constexpr std::string_view negativeLayouts[] = {
        "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)",
    };
    const auto layOut = [&](std::string_view layout) {
        Layout result;
        std::string* side = &result.before;
        for (const char c : layout) {
            if (c == '1') {
                side = &result.after;
            } else if (c == '$') {
                *side += s.currencyString;
            } else {
                *side += c;
            }
        }
        return result;
    };
    positive_ = layOut(positiveLayouts[std::clamp(s.currencyFormat, 0, 3)]);
    negative_ = layOut(negativeLayouts[std::clamp(s.negCurrFormat, 0, 15)]);
    const auto asciiByte = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    asciiOnly_ = isAscii(positive_.before) && isAscii(positive_.after) &&
                 isAscii(negative_.before) && isAscii(negative_.after) &&
                 asciiByte(decimalSeparator_) && asciiByte(thousandSeparator_);
}

void CurrencyFormat::append(std::string& out, const DecimalNumber& input) const {
    // Most amounts have no more digits than the layout shows: no copy to round.
    const bool exact = input.count <= displayPrecision && input.count <= input.exponent + decimals_;
    DecimalNumber roundedCopy;
    if (!exact) {
        roundedCopy = roundToDecimals(roundToSignificant(input, displayPrecision), decimals_);
    }
    const DecimalNumber& rounded = exact ? input : roundedCopy;
    if (rounded.exponent > displayPrecision) {
        // Too large for the fixed layout: the class library falls back to the general format.
        appendGeneral(out, rounded, displayPrecision, decimalSeparator_);
        return;
    }
    const Layout& layout = rounded.negative && rounded.count > 0 ? negative_ : positive_;
    // The symbol and sign are put with the amount, and the whole appended once; an
    // unusually long symbol is appended on its own.
    const bool together = layout.before.size() + layout.after.size() <= NumberText::roomAround;
    NumberText amount;
    if (together) {
        amount.put(layout.before);
    } else {
        out += layout.before;
    }
    putWholePart(amount, rounded, thousandSeparator_);
    if (decimals_ > 0) {
        amount.put(decimalSeparator_);
        putFraction(amount, rounded, decimals_);
    }
    if (together) {
        amount.put(layout.after);
        amount.appendTo(out);
    } else {
        amount.appendTo(out);
        out += layout.after;
    }
}

void CurrencyFormat::append(std::string& out, double value) const {
    if (!std::isfinite(value)) {
        appendFloat(out, value, decimalSeparator_);
        return;
    }
    append(out, decimalFromDouble(value, displayPrecision));
}

std::string formatCurrency(const DecimalNumber& number, const FormatSettings& settings) {
    std::string out;
    CurrencyFormat(settings).append(out, number);
    return out;
}

std::string formatCurrency(double value, const FormatSettings& settings) {
    std::string out;
    CurrencyFormat(settings).append(out, value);
    return out;
}

} // namespace qb
