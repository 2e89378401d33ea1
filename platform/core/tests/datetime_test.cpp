// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/datetime.h"

#include "platform/core/errors.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using qb::DateTime;
using qb::FormatSettings;

// Checks the calendar rules, the formatting of dates by pattern, the reading of typed text and the
// conversions to DOS fields and std::tm. Tables of inputs and expected results drive most of it,
// with the input shown when a row fails. Settings start from the French ones and are altered per
// case, so results do not hang on the machine; the stamp test adds the current settings on
// purpose. This shared value has a one-digit day and month and an afternoon hour, so missing zeros
// and a wrong twelve-hour clock both show.
const DateTime thursday{2026, 3, 5, 14, 7, 9};

// Days count from 1 for Sunday to 7 for Saturday, so Thursday 5 March 2026 gives 5.
TEST(DateTime, CalendarRules) {
    struct Case {
        DateTime date;
        int dayOfWeek;
    };
    // Includes the first and last days a DOS date can hold, 1980-01-01 and 2107-12-31, and
    // 1899-12-30, the day a time read alone carries.
    const Case cases[] = {
        {{1899, 12, 30}, 7}, {{1980, 1, 1}, 3}, {{2000, 1, 1}, 7},
        {{2024, 2, 29}, 5},  {{2026, 3, 5}, 5}, {{2107, 12, 31}, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qb::dayOfWeek(c.date), c.dayOfWeek) << c.date.year << "-" << c.date.month;
    }
    // 2000 is a leap year because 400 divides it; 1900, divisible by 100 only, is not.
    EXPECT_TRUE(qb::isValidDate(2000, 2, 29));
    EXPECT_TRUE(qb::isValidDate(2024, 2, 29));
    EXPECT_FALSE(qb::isValidDate(1900, 2, 29));
    EXPECT_FALSE(qb::isValidDate(2025, 2, 29));
    EXPECT_FALSE(qb::isValidDate(2026, 4, 31));
    EXPECT_FALSE(qb::isValidDate(2026, 13, 1));
    EXPECT_FALSE(qb::isValidDate(0, 1, 1));
}

TEST(DateTime, FormatsWithThePatternLetters) {
    FormatSettings fr = FormatSettings::french();
    FormatSettings other = fr;
    // In a pattern, "/" and ":" stand for these separators, so "dd/mm/yyyy" gives 05-03-2026 here.
    other.dateSeparator = '-';
    other.timeSeparator = '.';
    other.timeAMString = "matin";
    other.timePMString = "soir";
    struct Case {
        const char* pattern;
        DateTime value;
        const FormatSettings* settings;
        const char* expected;
    };
    // Midnight makes "c" leave the time out, and it is hour 12 on the twelve-hour clock.
    const DateTime midnight{2026, 3, 5, 0, 0, 0};
    const DateTime february{2026, 2, 1, 9, 5, 3};
    // An "m" means the month unless it follows an hour: "hh:mm" gives 14:07 but "mm hh" gives 03
    // 14. A half-day marker changes an hour written before it, so 14 becomes 2 in "h:nn am/pm".
    // The marker's own letter case is kept, while "ampm" takes the settings' words. Quoted text is
    // copied as it is, an unclosed quote runs to the end, and a letter without a meaning, such as
    // "x", stands for itself.
    const Case cases[] = {
        {"c", thursday, &fr, "05/03/2026 14:07:09"},
        {"c", midnight, &fr, "05/03/2026"},
        {"d/m/yy", thursday, &fr, "5/3/26"},
        {"dd/mm/yyyy", thursday, &fr, "05/03/2026"},
        {"DD/MM/YYYY", thursday, &fr, "05/03/2026"},
        {"ddd dddd", thursday, &fr, "jeu jeudi"},
        {"ddddd", thursday, &fr, "05/03/2026"},
        {"dddddd", thursday, &fr, "jeudi 5 mars 2026"},
        {"mmm mmmm", february, &fr, "févr février"},
        {"h:n:s", february, &fr, "9:5:3"},
        {"hh:nn:ss", february, &fr, "09:05:03"},
        {"hh:mm", thursday, &fr, "14:07"}, // m after h is the minute
        {"mm hh", thursday, &fr, "03 14"},
        {"h:nn am/pm", thursday, &fr, "2:07 pm"},
        {"h:nn AM/PM", february, &fr, "9:05 AM"},
        {"h a/p", thursday, &fr, "2 p"},
        {"h A/P", midnight, &fr, "12 A"},
        {"hh ampm", thursday, &other, "02 soir"},
        {"hh:nn", thursday, &other, "14.07"},
        {"dd/mm/yyyy", thursday, &other, "05-03-2026"},
        {"t", thursday, &fr, "14:07"},
        {"tt", thursday, &fr, "14:07:09"},
        {"'le' d 'à' h'h'", thursday, &fr, "le 5 à 14h"},
        {"\"d/m\" d", thursday, &fr, "d/m 5"},
        {"'open", thursday, &fr, "open"},
        {"yyyy", DateTime{26, 1, 1}, &fr, "0026"},
        // Numbers with their leading zeros are written in place: each in its own slot.
        {"mm/dd yy-yyyy ss:nn:hh", DateTime{1907, 11, 4, 23, 8, 59}, &fr, "11/04 07-1907 59:08:23"},
        {"x-y", thursday, &fr, "x-26"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qb::formatDateTime(c.pattern, c.value, *c.settings), c.expected) << c.pattern;
    }
}

TEST(DateTime, FormatsThatNameThemselvesStop) {
    FormatSettings looping = FormatSettings::french();
    // "c" expands to the short date format, which is "c" again, and "tt" loops through the long
    // time format in the same way. The text produced is left open; what counts is that the call
    // returns and stays short.
    looping.shortDateFormat = std::string("c");
    looping.longTimeFormat = std::string("tt");
    EXPECT_LT(qb::formatDateTime("c", thursday, looping).size(), 64u);
    EXPECT_LT(qb::formatDateTime("dddddd", thursday, looping).size(), 64u);
}

TEST(DateTime, DateTimeToStrLeavesMidnightOut) {
    const FormatSettings fr = FormatSettings::french();
    EXPECT_EQ(qb::dateTimeToStr(thursday, fr), "05/03/2026 14:07:09");
    EXPECT_EQ(qb::dateTimeToStr({2026, 3, 5, 0, 0, 0}, fr), "05/03/2026");
    // One second past midnight is enough to bring the whole time back.
    EXPECT_EQ(qb::dateTimeToStr({2026, 3, 5, 0, 0, 1}, fr), "05/03/2026 00:00:01");
    EXPECT_EQ(qb::dateToStr(thursday, fr), "05/03/2026");
    EXPECT_EQ(qb::timeToStr(thursday, fr), "14:07:09");
}

TEST(DateTime, ReadsDatesAndTimesInTheUsersOrder) {
    const FormatSettings fr = FormatSettings::french();
    FormatSettings us = fr;
    // The order of the letters in the short date format decides how numbers are read: 3/5 is 5
    // March here and 3 May in French.
    us.shortDateFormat = "m/d/yyyy";
    FormatSettings iso = fr;
    iso.shortDateFormat = "yyyy/mm/dd";
    // The format is still written with "/", but the text must use the separator set here.
    iso.dateSeparator = '-';
    iso.timeSeparator = '.';
    const int year = DateTime::now().year;
    // Drops the last two digits, so 2026 gives 2000. A two-digit year is read within this century,
    // and a date without a year takes the current one.
    const int century = year / 100 * 100;
    struct Case {
        const char* text;
        const FormatSettings* settings;
        DateTime expected;
    };
    // The number of digits decides the year: "26" falls in the current century, while "0026" is
    // year 26. Blanks may surround any number, seconds may be left out, and a marker may touch the
    // digits. 12 am is hour 0 and 12 pm stays 12.
    const Case cases[] = {
        {"05/03/2026 14:07:09", &fr, {2026, 3, 5, 14, 7, 9}},
        {"5/3/2026 23:0:0", &fr, {2026, 3, 5, 23, 0, 0}},
        {"  05 / 03 / 2026   14 : 07  ", &fr, {2026, 3, 5, 14, 7, 0}},
        {"05/03/2026", &fr, {2026, 3, 5, 0, 0, 0}},
        {"29/02/2024 0:0:0", &fr, {2024, 2, 29, 0, 0, 0}},
        {"31/12/9999 23:59:59", &fr, {9999, 12, 31, 23, 59, 59}},
        {"05/03/26", &fr, {century + 26, 3, 5}},
        {"05/03/0026", &fr, {26, 3, 5}},
        {"05/03", &fr, {year, 3, 5}},
        {"05/03/2026 2:07 PM", &fr, {2026, 3, 5, 14, 7, 0}},
        {"05/03/2026 12:00 am", &fr, {2026, 3, 5, 0, 0, 0}},
        {"05/03/2026 12:30:15pm", &fr, {2026, 3, 5, 12, 30, 15}},
        {"3/5/2026 8:00", &us, {2026, 3, 5, 8, 0, 0}},
        {"2026-03-05 14.07.09", &iso, {2026, 3, 5, 14, 7, 9}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qb::strToDateTime(c.text, *c.settings), c.expected) << c.text;
    }
}

TEST(DateTime, RefusesAnythingElseWithTheConversionError) {
    const FormatSettings fr = FormatSettings::french();
    // Values out of range are refused, not carried over: 24:00:00 does not become the next day,
    // nor 31 February a day in March. A day without a month, an hour without minutes, a dangling
    // separator and the wrong separator all fail. With a marker the hour must lie from 1 to 12,
    // which rules out both 0:00 AM and 13:00 PM.
    const char* const texts[] = {
        "",
        "abc",
        "24:00:00",
        "05/03/2026 24:00:00",
        "05/03/2026 23:60:00",
        "05/03/2026 23:00:60",
        "31/02/2026",
        "29/02/2025 10:00:00",
        "05/13/2026",
        "00/03/2026",
        "05",
        "05/03/2026 14",
        "05/03/2026 14:",
        "05/03/2026 14:07:",
        "05/03/2026 14:07:09 x",
        "05/03/2026 14:07:09:01",
        "05-03-2026",
        "05/03/2026/1",
        "05/03/2026 0:00 AM",
        "05/03/2026 13:00 PM",
        "05/03/2026 -1:0:0",
        "05/03/12345",
        "1234567890/03/2026",
    };
    for (const char* text : texts) {
        // Caught by hand because the message matters too: it must quote the text exactly as typed.
        // The failure line is reached only if nothing was thrown.
        try {
            qb::strToDateTime(text, fr);
            ADD_FAILURE() << "read '" << text << "'";
        } catch (const qb::EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' n'est pas une date et heure correcte");
        }
    }
}

TEST(DateTime, DateAloneAndTimeAlone) {
    const FormatSettings fr = FormatSettings::french();
    EXPECT_EQ(qb::strToDate("05/03/2026", fr), (DateTime{2026, 3, 5, 0, 0, 0}));
    // Each reader takes its own part alone: a time after the date is an error, and so is a date
    // given to strToTime below.
    EXPECT_THROW(qb::strToDate("05/03/2026 10:00", fr), qb::EConvertError);
    // A time read alone is placed on 30 December 1899.
    EXPECT_EQ(qb::strToTime(" 14:07:09 ", fr), (DateTime{1899, 12, 30, 14, 7, 9}));
    EXPECT_EQ(qb::strToTime("2:07 pm", fr), (DateTime{1899, 12, 30, 14, 7, 0}));
    EXPECT_THROW(qb::strToTime("24:00:00", fr), qb::EConvertError);
    EXPECT_THROW(qb::strToTime("05/03/2026", fr), qb::EConvertError);
}

// The time stamping tool writes today's date in the short date format, then the typed
// hour, minute and second joined by the time separator, and reads the text back.
TEST(DateTime, StampTextsOfTheTimeStampingToolReadBack) {
    FormatSettings german = FormatSettings::french();
    // Two digits lose the century, so reading back relies on the current one being assumed.
    german.shortDateFormat = "dd/mm/yy";
    german.dateSeparator = '.';
    FormatSettings us = FormatSettings::french();
    us.shortDateFormat = "m/d/yyyy";
    // The typed hour has no marker, so 23 must be read on the 24-hour clock even though this
    // format writes a twelve-hour one.
    us.longTimeFormat = "h:nn:ss ampm";
    FormatSettings dotted = FormatSettings::french();
    dotted.timeSeparator = '.';
    // Taken once, so that the text and the expected value agree even if midnight passes during the
    // test.
    const DateTime today = DateTime::now();
    for (const FormatSettings* s : {&FormatSettings::current(), &german, &us, &dotted}) {
        // The numbers are joined without leading zeros: 9, 5 and 59 give "9:5:59" with a colon.
        // Midnight is written out as "0:0:0" and must be accepted.
        for (const auto& [h, m, sec] :
             {std::tuple{23, 0, 0}, std::tuple{0, 0, 0}, std::tuple{9, 5, 59}}) {
            const std::string text = qb::formatDateTime(s->shortDateFormat, today, *s) + " " +
                                     std::to_string(h) + s->timeSeparator + std::to_string(m) +
                                     s->timeSeparator + std::to_string(sec);
            const DateTime read = qb::strToDateTime(text, *s);
            EXPECT_EQ(read, (DateTime{today.year, today.month, today.day, h, m, sec})) << text;
        }
        // Hour 24 must fail under each of these settings, whatever the separators.
        const std::string bad = qb::formatDateTime(s->shortDateFormat, today, *s) + " 24" +
                                s->timeSeparator + "0" + s->timeSeparator + "0";
        EXPECT_THROW(qb::strToDateTime(bad, *s), qb::EConvertError) << bad;
    }
}

TEST(DateTime, ConvertsToDosFieldsAndStdTm) {
    // The odd second is deliberate: a packed DOS stamp counts in steps of two seconds, so 59 is
    // stored as 29 and comes back as 58. The unpacked fields keep 59, so the loss comes from
    // packing alone.
    const DateTime value{2026, 3, 5, 14, 7, 59};
    EXPECT_EQ(qb::toDosDateTime(value), (qb::DosDateTime{2026, 3, 5, 14, 7, 59}));
    EXPECT_EQ(qb::fromDosDateTime(qb::unpackDosStamp(qb::packDosStamp(qb::toDosDateTime(value)))),
              (DateTime{2026, 3, 5, 14, 7, 58}));

    const std::tm tm = qb::toTm(value);
    // std::tm counts years from 1900 and months from 0, so 2026 is 126 and March is 2.
    EXPECT_EQ(tm.tm_year, 126);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_wday, 4);  // Thursday
    EXPECT_EQ(tm.tm_yday, 63); // 31 + 28 + 5 - 1
    EXPECT_EQ(qb::fromTm(tm), value);

    // mktime reads its argument as local time, so the zone is fixed to UTC first. From 1970 to
    // 1980 there are 3652 days, two of them leap days, and 3652 times 86400 is 315532800.
    qb::testing::TimeZoneGuard utc("UTC0");
    std::tm epoch = qb::toTm({1980, 1, 1, 0, 0, 0});
    EXPECT_EQ(std::mktime(&epoch), 315532800);
}

} // namespace
