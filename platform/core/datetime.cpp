// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetime.h"

#include "platform/core/errors.h"
#include "platform/core/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace qb {

namespace {

// Deepest nesting of formats inside formats ("c" holds the short date format, which could
// itself name "c"): enough for every real format, and a bound for a looping one.
constexpr int maxFormatDepth = 2;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(int year, int month, int day) {
    // The year is counted from March, so that a leap day falls at its very end; January and
    // February belong to the year before.
    const long long y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero; taking off 399 first makes it round down for a negative
    // year, so that yearOfEra stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    // March is month 0 and February month 11, and (153 * m + 2) / 5 is the number of days before
    // month m: April (1) gives 31, May (2) gives 61.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years hold 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
    // 1970-01-01 itself: y = 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// `month` must be within 1 to 12, as it indexes the table directly; isValidDate() tests it before
// it calls here.
int daysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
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
            // An unclosed quote makes the rest of the pattern text, as compile() reads it, so no
            // specifier can follow.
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

// A date or time text gathered on the stack and handed to the output in one append: a column
// of a million dates then costs no call per field.
class ShortText {
public:
    // Holds a reference to `out`, which must outlive this object. No destructor hands over what is
    // left: the writer has to end with finish().
    explicit ShortText(std::string& out) : out_(out) {}

    void append(std::string_view text) {
        // What is held goes out first, so that the order of the text is kept. A text longer than
        // the whole buffer then goes straight to the output.
        if (text.size() > sizeof buffer_ - length_) {
            finish();
            if (text.size() > sizeof buffer_) {
                out_.append(text);
                return;
            }
        }
        std::memcpy(buffer_ + length_, text.data(), text.size());
        length_ += text.size();
    }

    // At least `width` digits, with leading zeros.
    void number(int value, int width) {
        // Room for the longest number: an int takes at most 11 characters with its sign, and zeros
        // are added only up to 4.
        if (sizeof buffer_ - length_ < 16) {
            finish();
        }
        // The common case of a field below 100, without to_chars(): 7 gives "7" at width 1 and
        // "07" at width 2.
        if (value >= 0 && value < 100 && width <= 2) {
            if (value >= 10 || width == 2) {
                buffer_[length_++] = static_cast<char>('0' + value / 10);
            }
            buffer_[length_++] = static_cast<char>('0' + value % 10);
            return;
        }
        char digits[12];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const auto count = static_cast<int>(end - digits);
        // Year 476 at width 4 has three digits, so one zero goes before it: "0476".
        for (int i = count; i < width && i < 4; ++i) {
            buffer_[length_++] = '0';
        }
        std::memcpy(buffer_ + length_, digits, static_cast<std::size_t>(count));
        length_ += static_cast<std::size_t>(count);
    }

    // Empties the buffer too, so it can be called in the middle of a text as well as at its end.
    void finish() {
        out_.append(buffer_, length_);
        length_ = 0;
    }

private:
    std::string& out_;
    char buffer_[128];
    std::size_t length_ = 0;
};

bool isMidnight(const DateTime& v) {
    return v.hour == 0 && v.minute == 0 && v.second == 0;
}

// An index outside the names gives an empty string instead of reading past them: month 0 becomes
// index -1 and prints nothing. The static string lets the result be a reference in both cases.
const std::string& nameAt(const auto& names, int index) {
    static const std::string none;
    return index >= 0 && index < static_cast<int>(names.size())
               ? names[static_cast<std::size_t>(index)]
               : none;
}

// ---- reading ----

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The first d, m or y outside quotes decides, in either case: "yyyy-mm-dd" is read as year, month,
// day. A format with none of them counts as day, month, year.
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

// Reads a text from left to right, skipping blanks before each item. A failed character() or
// word() moves past blanks at most, so the caller can try something else at the same place; a
// failed number() may have used up digits, and its callers give up then. The text is viewed, not
// copied, and must outlive the scanner.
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
            // Nine digits always fit an int; a tenth could overflow `value`, so it fails the read
            // instead.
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
        // An empty word matches nothing, so settings without am/pm texts do not make every time an
        // "am" one. The match is a prefix: what follows it is left for the caller to read or
        // refuse.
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

// Reads two or three numbers parted by the date separator, in the order of the short date format.
// `out` is changed only once the date has proved valid.
bool scanDate(Scanner& in, const FormatSettings& s, DateTime& out) {
    int digits[3] = {0, 0, 0};
    int values[3] = {0, 0, 0};
    int count = 0;
    for (; count < 3; ++count) {
        // A missing separator ends the date: after one number that is too few, after two it means
        // a date without a year. A separator with no number behind it, as in "3/4/", fails the
        // whole read.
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
    // Without a year, the year-first order reads the same as the month-first one: month, then day.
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
    // The digits written count, not the value: in 2024, "99" becomes 2099 while "0099" stays year
    // 99. The century is that of the current year, with no window around it.
    if (yearDigits <= 2) {
        year += currentYear() / 100 * 100;
    }
    // A day and month without a year are checked against the current year, so 29 February passes
    // only in a leap year.
    if (!isValidDate(year, month, day)) {
        return false;
    }
    out.year = year;
    out.month = month;
    out.day = day;
    return true;
}

// Hour and minute are required, seconds and am/pm are optional. Only the time fields of `out` are
// set, and only on success, so a date read into it before is kept.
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
    // "AM" and "PM" are accepted in any case whatever the settings say, besides the settings' own
    // texts.
    const bool am = in.word("AM") || in.word(s.timeAMString);
    const bool pm = !am && (in.word("PM") || in.word(s.timePMString));
    if (am || pm) {
        if (h < 1 || h > 12) {
            return false;
        }
        // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and
        // 3 PM is 15.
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

// The wall clock in the local time zone, in whole seconds.
DateTime DateTime::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return fromTm(local);
}

// 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The order of the tests matters: the month is known to be within 1 to 12 when daysInMonth() uses
// it as an index.
bool isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

// 1 for Sunday to 7 for Saturday; callers take off 1 to index the day names or to fill tm_wday.
int dayOfWeek(const DateTime& value) {
    const long long days = daysFromCivil(value.year, value.month, value.day);
    // The remainder of a negative count is negative, hence the second + 7 and % 7. 1969-12-27 is
    // day -5: -1 becomes 6, a Saturday.
    const long long sundayBased = ((days + 4) % 7 + 7) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(sundayBased) + 1;
}

// Compiles the pattern once so that append() can be used for many values. The settings are kept by
// pointer and must outlive this object: day and month names are read from them at each append,
// while separators and nested formats are taken in here. The layouts are built from the tokens, so
// compile() has to run first.
DateTimeFormat::DateTimeFormat(std::string_view pattern, const FormatSettings& settings)
    : settings_(&settings) {
    compile(pattern, 0);
    fixed_[0] = fixedLayout(false);
    fixed_[1] = fixedLayout(true);
    asciiOnly_ = tokensAreAscii();
}

// Day and month names come from the settings when a value is written, so a pattern that uses one
// is not counted as ASCII, whatever the names hold now.
bool DateTimeFormat::tokensAreAscii() const {
    return std::all_of(tokens_.begin(), tokens_.end(), [](const Token& token) {
        switch (token.kind) {
        case Kind::ShortDayName:
        case Kind::LongDayName:
        case Kind::ShortMonthName:
        case Kind::LongMonthName:
            return false;
        default:
            return isAscii(token.text) && isAscii(token.alternative);
        }
    });
}

// The index of a field in the `numbers` array of appendFixed(); the two orders must be changed
// together.
std::uint8_t DateTimeFormat::slotField(Kind kind) {
    switch (kind) {
    case Kind::Day:
        return 0;
    case Kind::Month:
        return 1;
    case Kind::Hour:
        return 2;
    case Kind::Hour12:
        return 3;
    case Kind::Minute:
        return 4;
    case Kind::Second:
        return 5;
    case Kind::TwoDigitYear:
        return 7; // the year's last pair
    default:
        return 6; // the year's four digits, its first pair then its last
    }
}

// Lays the pattern out as a text with zeros where the numbers go: "dd/mm/yyyy" with '/' as
// separator gives "00/00/0000" with slots at 0, 3 and 6. The midnight condition is settled here,
// which is why the constructor makes two layouts. A name or an am/pm text makes the layout
// unusable, and append() then goes token by token.
DateTimeFormat::FixedLayout DateTimeFormat::fixedLayout(bool midnight) const {
    FixedLayout layout;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const Token& token = tokens_[i];
        switch (token.kind) {
        case Kind::Text:
            layout.text += token.text;
            break;
        case Kind::UnlessMidnight:
            if (midnight) {
                i += token.skip;
            }
            break;
        case Kind::Day:
        case Kind::Month:
        case Kind::Hour:
        case Kind::Hour12:
        case Kind::Minute:
        case Kind::Second:
        case Kind::TwoDigitYear:
        case Kind::Year:
            // A slot's position is stored in eight bits; a field that would start beyond 250 gives
            // up the layout before the position could wrap.
            if (token.width < 2 || layout.text.size() > 250) {
                return {}; // a number without its leading zero has no fixed place
            }
            layout.slots.push_back({slotField(token.kind),
                                    static_cast<std::uint8_t>(layout.text.size()), token.width});
            layout.text.append(token.width, '0');
            break;
        default:
            return {};
        }
    }
    layout.usable = true;
    return layout;
}

// Writes the value in one append and a few two-byte copies. When it returns false nothing has been
// added to `out`, so append() can start over with the tokens.
bool DateTimeFormat::appendFixed(std::string& out, const DateTime& v) const {
    const FixedLayout& layout = fixed_[isMidnight(v) ? 1 : 0];
    const auto outside = [](int value, unsigned limit) {
        return static_cast<unsigned>(value) > limit; // a negative value too
    };
    // Each number must be below 100 to index the digit pairs, and a year must split into two such
    // pairs; other values are left to the token path.
    if (!layout.usable || outside(v.year, 9999) || outside(v.day, 99) || outside(v.month, 99) ||
        outside(v.hour, 99) || outside(v.minute, 99) || outside(v.second, 99)) {
        return false;
    }
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930"
                                    "31323334353637383940414243444546474849505152535455565758596061"
                                    "62636465666768697071727374757677787980818283848586878889909192"
                                    "93949596979899";
    // Every number a slot can show, indexed by Slot::field, each below 100: the year's four
    // digits are its two pairs in a row.
    const auto hour = static_cast<unsigned>(v.hour);
    const auto year = static_cast<unsigned>(v.year);
    const unsigned numbers[] = {static_cast<unsigned>(v.day),
                                static_cast<unsigned>(v.month),
                                hour,
                                hour % 12 == 0 ? 12 : hour % 12,
                                static_cast<unsigned>(v.minute),
                                static_cast<unsigned>(v.second),
                                year / 100,
                                year % 100};
    const std::size_t start = out.size();
    out += layout.text;
    // Taken after the append, which may have moved the string's storage.
    char* text = out.data() + start;
    for (const Slot& slot : layout.slots) {
        // The pair for n starts at 2 * n: 7 reads characters 14 and 15, "07". For a year such as
        // 2024, field 6 gives "20" and the next field "24".
        std::memcpy(text + slot.position, pairs + 2 * numbers[slot.field], 2);
        if (slot.width == 4) {
            std::memcpy(text + slot.position + 2, pairs + 2 * numbers[slot.field + 1], 2);
        }
    }
    return true;
}

// Neighbouring texts become one token, so that a literal of several characters costs one append.
void DateTimeFormat::addText(std::string_view text) {
    if (!tokens_.empty() && tokens_.back().kind == Kind::Text) {
        tokens_.back().text.append(text);
        return;
    }
    tokens_.push_back({Kind::Text, 0, 0, std::string(text), {}});
}

void DateTimeFormat::add(Kind kind, int width) {
    tokens_.push_back({kind, static_cast<std::uint8_t>(width), 0, {}, {}});
}

// "d" gives 5, "dd" 05, "ddd" the short name and "dddd" the long one. Five letters stand for the
// whole short date format, six or more for the long one, each compiled in place one level deeper.
void DateTimeFormat::compileDay(std::size_t count, int depth) {
    if (count <= 2) {
        add(Kind::Day, static_cast<int>(count));
    } else if (count == 3) {
        add(Kind::ShortDayName, 0);
    } else if (count == 4) {
        add(Kind::LongDayName, 0);
    } else {
        compile(count == 5 ? settings_->shortDateFormat : settings_->longDateFormat, depth + 1);
    }
}

// One or two letters after an hour are minutes, so "hh:mm" works as written; three or more are a
// month name even there.
void DateTimeFormat::compileMonthOrMinute(std::size_t count, bool afterHour) {
    const int width = static_cast<int>(std::min<std::size_t>(count, 2));
    if (afterHour && count <= 2) {
        add(Kind::Minute, width);
    } else if (count <= 2) {
        add(Kind::Month, width);
    } else {
        add(count == 3 ? Kind::ShortMonthName : Kind::LongMonthName, 0);
    }
}

void DateTimeFormat::compileDateAndTime(int depth) {
    const FormatSettings& s = *settings_;
    compile(s.shortDateFormat, depth + 1);
    // An index, not a reference: the tokens added below may move the vector's storage.
    const std::size_t condition = tokens_.size();
    add(Kind::UnlessMidnight, 0);
    tokens_.push_back({Kind::Text, 0, 0, " ", {}}); // not merged into the condition
    compile(s.longTimeFormat, depth + 1);
    // The number of tokens to pass over at midnight. With "hh:nn:ss" the blank, three fields and
    // two separators make 6; the reading loop adds 6 and its own step then leaves the time part.
    tokens_[condition].skip = static_cast<std::uint16_t>(tokens_.size() - condition - 1);
}

// Returns how many characters of the pattern were used, or 0 with no token added when `rest` does
// not begin with a specifier.
std::size_t DateTimeFormat::compileAmPm(std::string_view rest) {
    const std::size_t length = ampmSpecifierLength(rest);
    if (length == 0) {
        return 0;
    }
    Token token{Kind::AmPm, 0, 0, {}, {}};
    if (length == 5) { // keeps the case written
        // The letters come from the pattern: "AM/pm" writes "AM" before noon and "pm" from noon
        // on. Only "ampm" uses the texts of the settings.
        token.text = {rest[0], rest[1]};
        token.alternative = {rest[3], rest[4]};
    } else if (length == 3) {
        token.text.assign(1, rest[0]);
        token.alternative.assign(1, rest[2]);
    } else {
        token.text = settings_->timeAMString;
        token.alternative = settings_->timePMString;
    }
    tokens_.push_back(std::move(token));
    return length;
}

// Turns a pattern into tokens, appended to those already there, so that a nested format lands
// where its letter stood. `depth` is 0 for the caller's pattern; a format nested too deep adds
// nothing, which ends a short date format that names itself.
void DateTimeFormat::compile(std::string_view p, int depth) {
    if (depth > maxFormatDepth) {
        return;
    }
    const FormatSettings& s = *settings_;
    // Set by an hour and cleared by the next field; literal text and separators leave it alone. So
    // "hh:mm" ends in minutes, while in "hh:nn mm" the last field is a month.
    bool afterHour = false;
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        const char lower = asciiLower(c);
        std::size_t count = 1;
        // Letters are counted without regard to case, so "Dd" is the same field as "dd".
        while (i + count < p.size() && asciiLower(p[i + count]) == lower) {
            ++count;
        }
        const int width = static_cast<int>(std::min<std::size_t>(count, 2));
        switch (lower) {
        case '\'':
        case '"': {
            // Quoted text is taken as it is, and without a closing quote it runs to the end of the
            // pattern. Two quotes in a row give an empty text, not a quote character.
            const auto close = p.find(c, i + 1);
            const auto end = close == std::string_view::npos ? p.size() : close;
            addText(p.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? p.size() : close + 1;
            continue;
        }
        case 'c':
            compileDateAndTime(depth);
            // One letter at a time: a run of "c" is not a longer field but the date and time
            // again.
            i += 1;
            afterHour = false;
            continue;
        case 'd':
            compileDay(count, depth);
            break;
        case 'm':
            compileMonthOrMinute(count, afterHour);
            break;
        case 'y':
            add(count <= 2 ? Kind::TwoDigitYear : Kind::Year, count <= 2 ? 2 : 4);
            break;
        case 'h':
            // Only the rest of this pattern is searched, so a specifier in an enclosing format
            // does not put a nested hour on the 12-hour clock.
            add(ampmFollows(p.substr(i + count)) ? Kind::Hour12 : Kind::Hour, width);
            i += count;
            afterHour = true;
            continue;
        case 'n':
            add(Kind::Minute, width);
            break;
        case 's':
            add(Kind::Second, width);
            break;
        case 't':
            // "t" is the short time format, "tt" or longer the long one.
            compile(count >= 2 ? s.longTimeFormat : s.shortTimeFormat, depth + 1);
            break;
        case 'a':
            if (const std::size_t length = compileAmPm(p.substr(i)); length > 0) {
                i += length;
                afterHour = false;
            } else {
                addText(p.substr(i, 1)); // a plain "a" is text, not a field
                i += 1;
            }
            continue;
        case '/':
            // The slash stands for the separator of the settings: with '.' there, "dd/mm" writes
            // "05.03". A real slash has to be quoted.
            addText(std::string_view(&s.dateSeparator, 1));
            i += 1;
            continue;
        case ':':
            addText(std::string_view(&s.timeSeparator, 1));
            i += 1;
            continue;
        default:
            addText(p.substr(i, 1));
            i += 1;
            continue;
        }
        // A field of letters: the run is used up and the hour rule ends with it.
        i += count;
        afterHour = false;
    }
}

// Adds the value to the end of `text`, through the fixed layout if the pattern and the value allow
// it, otherwise token by token.
void DateTimeFormat::append(std::string& text, const DateTime& v) const {
    if (appendFixed(text, v)) {
        return;
    }
    const FormatSettings& s = *settings_;
    ShortText out(text);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const Token& token = tokens_[i];
        switch (token.kind) {
        case Kind::Text:
            out.append(token.text);
            break;
        case Kind::UnlessMidnight:
            if (isMidnight(v)) {
                i += token.skip;
            }
            break;
        case Kind::Day:
            out.number(v.day, token.width);
            break;
        case Kind::ShortDayName:
            // Index 0 is Sunday, so the settings' day names must begin with Sunday.
            out.append(nameAt(s.shortDayNames, dayOfWeek(v) - 1));
            break;
        case Kind::LongDayName:
            out.append(nameAt(s.longDayNames, dayOfWeek(v) - 1));
            break;
        case Kind::Month:
            out.number(v.month, token.width);
            break;
        case Kind::ShortMonthName:
            out.append(nameAt(s.shortMonthNames, v.month - 1));
            break;
        case Kind::LongMonthName:
            out.append(nameAt(s.longMonthNames, v.month - 1));
            break;
        case Kind::TwoDigitYear:
            // The century is dropped and the zero kept: 2005 gives "05".
            out.number(v.year % 100, 2);
            break;
        case Kind::Year:
            out.number(v.year, 4);
            break;
        case Kind::Hour:
            out.number(v.hour, token.width);
            break;
        case Kind::Hour12:
            out.number(v.hour % 12 == 0 ? 12 : v.hour % 12, token.width);
            break;
        case Kind::Minute:
            out.number(v.minute, token.width);
            break;
        case Kind::Second:
            out.number(v.second, token.width);
            break;
        case Kind::AmPm:
            // Noon, hour 12, already takes the second text; midnight takes the first.
            out.append(v.hour >= 12 ? token.alternative : token.text);
            break;
        }
    }
    // Hands over what is still in the stack buffer; without this the end of the text would be
    // lost.
    out.finish();
}

// Compiles the pattern at each call; for many values with one pattern, keep a DateTimeFormat and
// use its append().
std::string formatDateTime(std::string_view pattern, const DateTime& value,
                           const FormatSettings& settings) {
    std::string out;
    DateTimeFormat(pattern, settings).append(out, value);
    return out;
}

// Through "c", so a value at midnight gives the date alone.
std::string dateTimeToStr(const DateTime& value, const FormatSettings& settings) {
    return formatDateTime("c", value, settings);
}

std::string dateToStr(const DateTime& value, const FormatSettings& settings) {
    return formatDateTime(settings.shortDateFormat, value, settings);
}

std::string timeToStr(const DateTime& value, const FormatSettings& settings) {
    return formatDateTime(settings.longTimeFormat, value, settings);
}

// A date, then an optional time. Without a time, the time fields stay as a new DateTime has them;
// anything left over after the date or the time raises the error.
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
    // Filled by position, without a range check: the fields of both structures must stay in this
    // order, here and in fromDosDateTime().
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
    // Counted from 0 at 1 January: 1 March 2024 gives 31 + 29 = 60.
    out.tm_yday = static_cast<int>(daysFromCivil(value.year, value.month, value.day) -
                                   daysFromCivil(value.year, 1, 1));
    // A negative value leaves it to mktime() to find out whether summer time applies.
    out.tm_isdst = -1;
    return out;
}

DateTime fromTm(const std::tm& value) {
    // A std::tm may hold second 60 for a leap second; it becomes 59, the highest that scanTime()
    // accepts.
    return {value.tm_year + 1900, value.tm_mon + 1, value.tm_mday,
            value.tm_hour,        value.tm_min,     value.tm_sec > 59 ? 59 : value.tm_sec};
}

} // namespace qb
