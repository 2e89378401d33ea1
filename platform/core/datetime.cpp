// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime.h"

#include "platform/core/errors.h"
#include "platform/core/text.h"

#include <optional>

namespace qb {

namespace {

// Deepest nesting of formats inside formats ("c" holds the short date format, which could
// itself name "c"): enough for every real format, and a bound for a looping one.
constexpr int maxFormatDepth = 2;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(int year, int month, int day) {
    const long long y = year - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

void appendNumber(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (asciiLower(text[i]) != asciiLower(prefix[i])) {
            return false;
        }
    }
    return true;
}

// The length of the am/pm specifier at the start of `p` (5 for "am/pm", 3 for "a/p", 4
// for "ampm"), or 0.
std::size_t ampmSpecifierLength(std::string_view p) {
    if (startsWithNoCase(p, "am/pm")) {
        return 5;
    }
    if (startsWithNoCase(p, "a/p")) {
        return 3;
    }
    if (startsWithNoCase(p, "ampm")) {
        return 4;
    }
    return 0;
}

// Whether an am/pm specifier follows in the pattern, outside quoted text: the hour before
// it is then on the 12-hour clock.
bool ampmFollows(std::string_view p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\'' || c == '"') {
            const auto close = p.find(c, i + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            i = close;
        } else if (ampmSpecifierLength(p.substr(i)) != 0) {
            return true;
        }
    }
    return false;
}

bool isMidnight(const DateTime& v) {
    return v.hour == 0 && v.minute == 0 && v.second == 0;
}

const std::string& nameAt(const auto& names, int index) {
    static const std::string none;
    return index >= 0 && index < static_cast<int>(names.size())
               ? names[static_cast<std::size_t>(index)]
               : none;
}

void formatInto(std::string& out, std::string_view p, const DateTime& v, const FormatSettings& s,
                int depth) {
    if (depth > maxFormatDepth) {
        return;
    }
    bool afterHour = false;
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        const char lower = asciiLower(c);
        std::size_t count = 1;
        while (i + count < p.size() && asciiLower(p[i + count]) == lower) {
            ++count;
        }
        switch (lower) {
        case '\'':
        case '"': {
            const auto close = p.find(c, i + 1);
            const auto end = close == std::string_view::npos ? p.size() : close;
            out.append(p.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? p.size() : close + 1;
            continue;
        }
        case 'c':
            formatInto(out, s.shortDateFormat, v, s, depth + 1);
            if (!isMidnight(v)) {
                out += ' ';
                formatInto(out, s.longTimeFormat, v, s, depth + 1);
            }
            i += 1;
            afterHour = false;
            continue;
        case 'd':
            if (count <= 2) {
                appendNumber(out, v.day, static_cast<int>(count));
            } else if (count == 3) {
                out += nameAt(s.shortDayNames, dayOfWeek(v) - 1);
            } else if (count == 4) {
                out += nameAt(s.longDayNames, dayOfWeek(v) - 1);
            } else if (count == 5) {
                formatInto(out, s.shortDateFormat, v, s, depth + 1);
            } else {
                formatInto(out, s.longDateFormat, v, s, depth + 1);
            }
            break;
        case 'm':
            if (afterHour && count <= 2) {
                appendNumber(out, v.minute, static_cast<int>(count));
            } else if (count <= 2) {
                appendNumber(out, v.month, static_cast<int>(count));
            } else if (count == 3) {
                out += nameAt(s.shortMonthNames, v.month - 1);
            } else {
                out += nameAt(s.longMonthNames, v.month - 1);
            }
            break;
        case 'y':
            if (count <= 2) {
                appendNumber(out, v.year % 100, 2);
            } else {
                appendNumber(out, v.year, 4);
            }
            break;
        case 'h': {
            int hour = v.hour;
            if (ampmFollows(p.substr(i + count))) {
                hour = hour % 12 == 0 ? 12 : hour % 12;
            }
            appendNumber(out, hour, count >= 2 ? 2 : 1);
            i += count;
            afterHour = true;
            continue;
        }
        case 'n':
            appendNumber(out, v.minute, count >= 2 ? 2 : 1);
            break;
        case 's':
            appendNumber(out, v.second, count >= 2 ? 2 : 1);
            break;
        case 't':
            formatInto(out, count >= 2 ? s.longTimeFormat : s.shortTimeFormat, v, s, depth + 1);
            break;
        case 'a': {
            const std::size_t length = ampmSpecifierLength(p.substr(i));
            const bool pm = v.hour >= 12;
            if (length == 5) {
                out.append(p.substr(pm ? i + 3 : i, 2)); // keeps the case written
            } else if (length == 3) {
                out += p[pm ? i + 2 : i];
            } else if (length == 4) {
                out += pm ? s.timePMString : s.timeAMString;
            } else {
                out += c;
                i += 1;
                continue; // a plain "a" is text, not a field
            }
            i += length;
            afterHour = false;
            continue;
        }
        case '/':
            out += s.dateSeparator;
            i += 1;
            continue;
        case ':':
            out += s.timeSeparator;
            i += 1;
            continue;
        default:
            out += c;
            i += 1;
            continue;
        }
        // A field of letters: the run is used up and the hour rule ends with it.
        i += count;
        afterHour = false;
    }
}

// ---- reading ----

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

DateOrder dateOrderOf(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = asciiLower(format[i]);
        if (c == '\'' || c == '"') {
            const auto close = format.find(format[i], i + 1);
            if (close == std::string_view::npos) {
                break;
            }
            i = close;
        } else if (c == 'd') {
            return DateOrder::DayMonthYear;
        } else if (c == 'm') {
            return DateOrder::MonthDayYear;
        } else if (c == 'y') {
            return DateOrder::YearMonthDay;
        }
    }
    return DateOrder::DayMonthYear;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool atEnd() {
        skipBlanks();
        return pos_ == text_.size();
    }
    // A run of digits; `digits` tells how many were written.
    std::optional<int> number(int& digits) {
        skipBlanks();
        int value = 0;
        digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (digits == 9) {
                return std::nullopt; // more than any field holds
            }
            value = value * 10 + (text_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        return value;
    }
    std::optional<int> number() {
        int digits = 0;
        return number(digits);
    }
    bool character(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        skipBlanks();
        if (w.empty() || !startsWithNoCase(text_.substr(pos_), w)) {
            return false;
        }
        pos_ += w.size();
        return true;
    }
    std::size_t position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

int currentYear() {
    return DateTime::now().year;
}

bool scanDate(Scanner& in, const FormatSettings& s, DateTime& out) {
    int digits[3] = {0, 0, 0};
    int values[3] = {0, 0, 0};
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0 && !in.character(s.dateSeparator)) {
            break;
        }
        const auto value = in.number(digits[count]);
        if (!value) {
            return false;
        }
        values[count] = *value;
    }
    if (count < 2) {
        return false;
    }
    const DateOrder order = dateOrderOf(s.shortDateFormat);
    int year = 0;
    int month = 0;
    int day = 0;
    int yearDigits = 4;
    if (count == 2) {
        year = currentYear();
        if (order == DateOrder::DayMonthYear) {
            day = values[0];
            month = values[1];
        } else {
            month = values[0];
            day = values[1];
        }
    } else if (order == DateOrder::DayMonthYear) {
        day = values[0];
        month = values[1];
        year = values[2];
        yearDigits = digits[2];
    } else if (order == DateOrder::MonthDayYear) {
        month = values[0];
        day = values[1];
        year = values[2];
        yearDigits = digits[2];
    } else {
        year = values[0];
        yearDigits = digits[0];
        month = values[1];
        day = values[2];
    }
    if (yearDigits <= 2) {
        year += currentYear() / 100 * 100;
    }
    if (!isValidDate(year, month, day)) {
        return false;
    }
    out.year = year;
    out.month = month;
    out.day = day;
    return true;
}

bool scanTime(Scanner& in, const FormatSettings& s, DateTime& out) {
    const auto hour = in.number();
    if (!hour || !in.character(s.timeSeparator)) {
        return false;
    }
    const auto minute = in.number();
    if (!minute) {
        return false;
    }
    std::optional<int> second = 0;
    if (in.character(s.timeSeparator)) {
        second = in.number();
        if (!second) {
            return false;
        }
    }
    int h = *hour;
    const bool am = in.word("AM") || in.word(s.timeAMString);
    const bool pm = !am && (in.word("PM") || in.word(s.timePMString));
    if (am || pm) {
        if (h < 1 || h > 12) {
            return false;
        }
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || *minute > 59 || *second > 59) {
        return false;
    }
    out.hour = h;
    out.minute = *minute;
    out.second = *second;
    return true;
}

} // namespace

DateTime DateTime::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return fromTm(local);
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

int dayOfWeek(const DateTime& value) {
    const long long days = daysFromCivil(value.year, value.month, value.day);
    const long long sundayBased = ((days + 4) % 7 + 7) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(sundayBased) + 1;
}

std::string formatDateTime(std::string_view pattern, const DateTime& value,
                           const FormatSettings& settings) {
    std::string out;
    formatInto(out, pattern, value, settings, 0);
    return out;
}

std::string dateTimeToStr(const DateTime& value, const FormatSettings& settings) {
    return formatDateTime("c", value, settings);
}

std::string dateToStr(const DateTime& value, const FormatSettings& settings) {
    return formatDateTime(settings.shortDateFormat, value, settings);
}

std::string timeToStr(const DateTime& value, const FormatSettings& settings) {
    return formatDateTime(settings.longTimeFormat, value, settings);
}

DateTime strToDateTime(std::string_view text, const FormatSettings& settings) {
    Scanner in(text);
    DateTime result;
    if (!scanDate(in, settings, result)) {
        throw EConvertError::notDateTime(text);
    }
    if (!in.atEnd() && (!scanTime(in, settings, result) || !in.atEnd())) {
        throw EConvertError::notDateTime(text);
    }
    return result;
}

DateTime strToDate(std::string_view text, const FormatSettings& settings) {
    Scanner in(text);
    DateTime result;
    if (!scanDate(in, settings, result) || !in.atEnd()) {
        throw EConvertError::notDateTime(text);
    }
    return result;
}

DateTime strToTime(std::string_view text, const FormatSettings& settings) {
    Scanner in(text);
    DateTime result;
    if (!scanTime(in, settings, result) || !in.atEnd()) {
        throw EConvertError::notDateTime(text);
    }
    return result;
}

DosDateTime toDosDateTime(const DateTime& value) {
    return {value.year, value.month, value.day, value.hour, value.minute, value.second};
}

DateTime fromDosDateTime(const DosDateTime& value) {
    return {value.year, value.month, value.day, value.hour, value.minute, value.second};
}

std::tm toTm(const DateTime& value) {
    std::tm out{};
    out.tm_year = value.year - 1900;
    out.tm_mon = value.month - 1;
    out.tm_mday = value.day;
    out.tm_hour = value.hour;
    out.tm_min = value.minute;
    out.tm_sec = value.second;
    out.tm_wday = dayOfWeek(value) - 1;
    out.tm_yday = static_cast<int>(daysFromCivil(value.year, value.month, value.day) -
                                   daysFromCivil(value.year, 1, 1));
    out.tm_isdst = -1;
    return out;
}

DateTime fromTm(const std::tm& value) {
    return {value.tm_year + 1900, value.tm_mon + 1, value.tm_mday,
            value.tm_hour,        value.tm_min,     value.tm_sec > 59 ? 59 : value.tm_sec};
}

} // namespace qb
