// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/dosstamp.h"
#include "platform/core/formatsettings.h"

#include <compare>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Calendar dates and times of day as the toolbox formats and reads them with the user's
// international settings.
namespace qb {

// A date and a time of day in fields, to the second, in local time. The class library's
// day zero, 30 December 1899, stands for "no date": it is the date part of what strToTime
// reads, as a time of 00:00:00 is the time part of what strToDate reads.
struct DateTime {
    int year = 1899; // 1 .. 9999
    int month = 12;  // 1 .. 12
    int day = 30;    // 1 .. days of the month
    int hour = 0;    // 0 .. 23
    int minute = 0;  // 0 .. 59
    int second = 0;  // 0 .. 59

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

    // The current local date and time.
    static DateTime now();
};

bool isLeapYear(int year);
bool isValidDate(int year, int month, int day);

// 1 for Sunday .. 7 for Saturday, as the class library counts.
int dayOfWeek(const DateTime& value);

// Formats with the class library's pattern letters, case-insensitive:
//   c        short date, then a blank and the long time unless the time is 00:00:00
//   d dd     day without / with a leading zero; ddd dddd short / long day name;
//            ddddd the short date format; dddddd the long date format
//   m mm     month without / with a leading zero; mmm mmmm short / long month name;
//            m and mm right after an h or hh stand for the minute
//   yy yyyy  year in two / four digits
//   h hh     hour without / with a leading zero (12-hour clock when an am/pm follows)
//   n nn     minute; s ss second
//   t tt     the short / long time format
//   am/pm    "am" or "pm" in the case written; a/p likewise; ampm the settings' texts
//   / :      the date / time separator of the settings
//   '...' "..."  text as it stands
// Any other character stands for itself.
std::string formatDateTime(std::string_view pattern, const DateTime& value,
                           const FormatSettings& settings = FormatSettings::current());

// A pattern of formatDateTime read once, for formatting many values alike (a column of a
// table) without reading the pattern again or making a text per value. The settings are
// read as the values are formatted and must outlive the format.
class DateTimeFormat {
public:
    DateTimeFormat(std::string_view pattern, const FormatSettings& settings);

    // Appends the value as formatDateTime(pattern, value, settings) gives it.
    void append(std::string& out, const DateTime& value) const;

    // True when every text the format writes is plain ASCII: numbers and ASCII separators,
    // no day or month name.
    bool writesAsciiOnly() const { return asciiOnly_; }

private:
    enum class Kind : std::uint8_t {
        Text,
        UnlessMidnight, // skips the tokens of the time part of "c" at 00:00:00
        Day,
        ShortDayName,
        LongDayName,
        Month,
        ShortMonthName,
        LongMonthName,
        TwoDigitYear,
        Year,
        Hour,
        Hour12,
        Minute,
        Second,
        AmPm, // text before noon, alternative after
    };
    struct Token {
        Kind kind;
        std::uint8_t width; // digits at least
        std::uint16_t skip; // UnlessMidnight: the tokens that follow it in its part
        std::string text;
        std::string alternative;
    };
    // A text of fixed length whose digits are written in place: what a pattern of numbers
    // with their leading zeros ("dd/mm/yyyy", "hh:nn:ss") gives, one for times of day other
    // than midnight and one for midnight (they differ for "c").
    struct Slot {
        std::uint8_t field; // day, month, hour, 12-hour, minute, second, year (four), year (two)
        std::uint8_t position;
        std::uint8_t width;
    };
    struct FixedLayout {
        bool usable = false;
        std::string text;
        std::vector<Slot> slots;
    };
    void compile(std::string_view pattern, int depth);
    // A run of `count` d's: day, day name, or the short or long date.
    void compileDay(std::size_t count, int depth);
    // A run of `count` m's: minutes right after an hour, else the month or its name.
    void compileMonthOrMinute(std::size_t count, bool afterHour);
    // "c": the short date, then the long time unless it is midnight.
    void compileDateAndTime(int depth);
    // An AM/PM field at the start of `rest`; the letters it takes, 0 when it is none.
    std::size_t compileAmPm(std::string_view rest);
    void addText(std::string_view text);
    void add(Kind kind, int width);
    FixedLayout fixedLayout(bool midnight) const;
    static std::uint8_t slotField(Kind kind);
    bool appendFixed(std::string& out, const DateTime& value) const;
    bool tokensAreAscii() const;

    const FormatSettings* settings_;
    std::vector<Token> tokens_;
    FixedLayout fixed_[2]; // [0] a time of day, [1] midnight
    bool asciiOnly_ = false;
};

// The short date and the long time joined by a blank; the time is left out at 00:00:00.
std::string dateTimeToStr(const DateTime& value,
                          const FormatSettings& settings = FormatSettings::current());
std::string dateToStr(const DateTime& value,
                      const FormatSettings& settings = FormatSettings::current());
std::string timeToStr(const DateTime& value,
                      const FormatSettings& settings = FormatSettings::current());

// Reads a date in the order of the short date format (day, month, year for "dd/mm/yyyy"),
// its parts separated by the date separator, then optionally a time: hour and minute,
// optionally seconds, separated by the time separator, optionally followed by "AM", "PM"
// or the settings' texts for them (any case; the hour is then 1 .. 12). Blanks may stand
// around the parts. A date of two numbers is in the current year; a year written with one
// or two digits is in the current century. Anything else, an impossible date (31/02) or an
// hour, minute or second out of range (24:00:00) raises EConvertError::notDateTime(text).
DateTime strToDateTime(std::string_view text,
                       const FormatSettings& settings = FormatSettings::current());
// A date alone (time 00:00:00) and a time alone (on the day zero), read likewise.
DateTime strToDate(std::string_view text,
                   const FormatSettings& settings = FormatSettings::current());
DateTime strToTime(std::string_view text,
                   const FormatSettings& settings = FormatSettings::current());

// Field for field; packDosStamp then clamps what the packed form cannot hold.
DosDateTime toDosDateTime(const DateTime& value);
DateTime fromDosDateTime(const DosDateTime& value);

// A std::tm of the local time (weekday and day of the year filled in, daylight saving
// left to mktime), and back.
std::tm toTm(const DateTime& value);
DateTime fromTm(const std::tm& value);

} // namespace qb
