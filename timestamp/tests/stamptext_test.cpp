// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "timestamp/stamptext.h"
#include "timestamp/targetpath.h"
#include "timestamp/tests/settings.h"
#include "timestamp/tests/touchfolder.h"

#include <gtest/gtest.h>

#include <ctime>

namespace qb::timestamp {
namespace {

using testing::americanSettings;
using testing::finnishSettings;
using testing::frenchSettings;
using testing::germanSettings;
using testing::isoDateSettings;

// Checks the stamp's text, its reading back, the resulting file time and the path helpers as plain
// functions, with no window and no file. One fixed date and fixed locale settings make each text
// predictable. The one-digit day and month show whether leading zeros come from the format, and
// the time 14:27:09 must not turn up in any text, since the chosen hour, minute and second replace
// it.
const DateTime may3rd2024{2024, 5, 3, 14, 27, 9};

// One row gives the input and the expected text; the same numbers serve again to check what is
// read back.
struct StampCase {
    const char* locale;
    FormatSettings settings;
    int hour, minute, second;
    const char* text;
};

TEST(StampText, FollowsTheShortDateAndTimeSeparatorAndReadsBack) {
    // The "/" in a short date format stands for the locale's date separator: "dd/mm/yyyy" with "."
    // gives 03.05.2024.
    const StampCase cases[] = {
        {"french default", frenchSettings(), 23, 0, 0, "03/05/2024 23:0:0"},
        {"french build", frenchSettings(), 1, 2, 59, "03/05/2024 1:2:59"},
        {"german", germanSettings(), 2, 10, 5, "03.05.2024 2:10:5"},
        {"american", americanSettings(), 23, 59, 0, "5/3/2024 23:59:0"},
        {"finnish", finnishSettings(), 7, 8, 9, "3.5.2024 7.8.9"},
        {"iso", isoDateSettings(), 0, 0, 0, "2024-05-03 0:0:0"},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::string text = stampText(may3rd2024, c.hour, c.minute, c.second, c.settings);
        EXPECT_EQ(text, c.text);
        // The run counts on reading its own text back as today at the chosen time.
        const DateTime read = readStampText(text, c.settings);
        EXPECT_EQ(read, (DateTime{2024, 5, 3, c.hour, c.minute, c.second}));
    }
}

TEST(StampText, ValuesOutOfRangeAreWrittenAsTypedAndFailToReadBack) {
    const FormatSettings settings = frenchSettings();
    const struct {
        int hour, minute, second;
        const char* text;
    } cases[] = {
        {24, 0, 0, "03/05/2024 24:0:0"},
        {23, 60, 0, "03/05/2024 23:60:0"},
        {23, 0, 60, "03/05/2024 23:0:60"},
        {-1, 0, 0, "03/05/2024 -1:0:0"},
    };
    for (const auto& c : cases) {
        const std::string text = stampText(may3rd2024, c.hour, c.minute, c.second, settings);
        EXPECT_EQ(text, c.text);
        try {
            readStampText(text, settings);
            // Reached only if nothing was thrown. The try block is used because the message is
            // checked too, not just the type.
            ADD_FAILURE() << text << " was read as a date and time";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(),
                      "'" + std::string(c.text) + "' n'est pas une date et heure correcte");
        }
    }
}

TEST(StampText, TextOfOneLocaleDoesNotReadInAnother) {
    // Both locales put the day first and use ":" in times, so the date separator alone makes the
    // reading fail.
    const std::string german = stampText(may3rd2024, 23, 0, 0, germanSettings());
    EXPECT_THROW(readStampText(german, frenchSettings()), EConvertError);
}

std::tm localFieldsOf(std::time_t t) {
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

TEST(FileTimeOfStamp, KeepsTheSecondInUnitsOfTwo) {
    // The pairs 0 and 1, 4 and 5, 58 and 59 each share one stored second.
    const struct {
        int second;
        int stored;
    } cases[] = {{0, 0}, {1, 0}, {4, 4}, {5, 4}, {58, 58}, {59, 58}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        const std::time_t t = fileTimeOfStamp({2024, 5, 3, 23, 7, c.second});
        // Comparing whole times also covers the date, hour and minute, which must pass unchanged.
        EXPECT_EQ(t, testing::localTime(2024, 5, 3, 23, 7, c.stored));
    }
}

// The packed year has seven bits counted from 1980, so it ends at 1980 + 127 = 2107. The time of
// day moves to the end as well: 23:59:59 in 1979 becomes hour 0, and noon in 2150 becomes
// 23:59:58.
TEST(FileTimeOfStamp, BringsDatesBeyondThePackedFormToItsEnds) {
    const std::tm early = localFieldsOf(fileTimeOfStamp({1979, 12, 31, 23, 59, 59}));
    EXPECT_EQ(early.tm_year + 1900, 1980);
    EXPECT_EQ(early.tm_mon, 0);
    EXPECT_EQ(early.tm_mday, 1);
    EXPECT_EQ(early.tm_hour, 0);

    const std::tm late = localFieldsOf(fileTimeOfStamp({2150, 6, 1, 12, 0, 0}));
    EXPECT_EQ(late.tm_year + 1900, 2107);
    EXPECT_EQ(late.tm_mon, 11);
    EXPECT_EQ(late.tm_mday, 31);
    EXPECT_EQ(late.tm_hour, 23);
    EXPECT_EQ(late.tm_min, 59);
    EXPECT_EQ(late.tm_sec, 58);
}

TEST(TargetPath, JoinsTheDirectoryAndTheBareName) {
    // A slash is added only where the directory does not end in one, so the root does not give
    // "//".
    EXPECT_EQ(targetPath("/home/dev/proj", "MAIN.PAS"), "/home/dev/proj/MAIN.PAS");
    EXPECT_EQ(targetPath("/", "autoexec.bat"), "/autoexec.bat");
    EXPECT_EQ(targetPath("/tmp/", "a"), "/tmp/a");
    // ":" is an ordinary character of a name here, not a drive separator.
    EXPECT_EQ(namePart("/src/C:NAME.PAS"), "C:NAME.PAS");
    EXPECT_EQ(namePart("UNIT1.PAS"), "UNIT1.PAS");
    EXPECT_EQ(namePart("/src/"), "");
}

} // namespace
} // namespace qb::timestamp
