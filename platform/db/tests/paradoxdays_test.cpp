// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxvalues.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// The calendar walked one day at a time from 1 January of year 1 to the last day of 9999:
// every date a table can hold, with its day number.
TEST(ParadoxDays, EveryDayOfTheCalendarHasItsDate) {
    std::int32_t number = paradoxDayFromCivil(1, 1, 1);
    int failures = 0;
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysIn(year, month); ++day, ++number) {
                const CivilDate date = civilFromParadoxDay(number);
                if (date.year != year || date.month != month || date.day != day) {
                    ADD_FAILURE() << number << " gives " << date.year << "-" << date.month << "-"
                                  << date.day << ", not " << year << "-" << month << "-" << day;
                    if (++failures == 5) {
                        return;
                    }
                }
                ASSERT_EQ(paradoxDayFromCivil(year, month, day), number);
            }
        }
    }
}

// Far from our years the dates are worked out another way: the days on either side of
// where the ways meet follow one another.
TEST(ParadoxDays, DatesFollowOneAnotherWhereTheConversionsMeet) {
    const std::int32_t epoch = paradoxDayFromCivil(1970, 1, 1);
    for (const std::int32_t edge : {epoch - 12'000'000, epoch + 12'000'000}) {
        for (std::int32_t number = edge - 3; number <= edge + 3; ++number) {
            const CivilDate date = civilFromParadoxDay(number);
            const CivilDate next = civilFromParadoxDay(number + 1);
            EXPECT_EQ(paradoxDayFromCivil(date.year, date.month, date.day), number);
            const bool sameMonth =
                next.year == date.year && next.month == date.month && next.day == date.day + 1;
            const bool nextMonth =
                next.day == 1 && date.day == daysIn(date.year, date.month) &&
                (next.month == date.month + 1 ||
                 (next.month == 1 && date.month == 12 && next.year == date.year + 1));
            EXPECT_TRUE(sameMonth || nextMonth) << number;
        }
    }
}

} // namespace
} // namespace qb
