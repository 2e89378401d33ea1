// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/dosstamp.h"

#include "testsupport.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using qb::DosDateTime;

// Checks the packing of a local date and time into a signed 32-bit stamp, and the way back, with
// fixed bit patterns and with time_t values. The packed form covers 1980 to 2107 in steps of two
// seconds, so the cases cluster at both ends of that range, at odd seconds and at 2044, where the
// sign bit comes on. Time conversions depend on the process time zone, so those tests hold a zone
// guard while they convert.
constexpr std::int32_t stampOf(std::uint32_t bits) {
    return static_cast<std::int32_t>(bits);
}

// From the top bit down: 7 bits of year since 1980, 4 of month, 5 of day, 5 of hour, 6 of minute,
// 5 of seconds halved. Month 1 gives 0x00200000 and day 1 gives 0x00010000, so the lowest valid
// date is 0x00210000 and not zero.
constexpr std::int32_t earliestStamp = stampOf(0x00210000u); // 1980-01-01 00:00:00
constexpr std::int32_t latestStamp = stampOf(0xFF9FBF7Du);   // 2107-12-31 23:59:58

TEST(DosStamp, PacksFieldsAndClampsToThePackedRange) {
    struct Case {
        DosDateTime value;
        std::int32_t stamp;
    };
    // A year out of range replaces the whole value by the nearest end stamp, while in a valid year
    // each field is clamped alone: 2000-13-00 24:60:61 becomes 2000-12-01 23:59:58.
    const Case cases[] = {
        {{1980, 1, 1, 0, 0, 0}, earliestStamp},
        {{1979, 12, 31, 23, 59, 59}, earliestStamp},
        {{1900, 6, 15, 12, 0, 0}, earliestStamp},
        {{2107, 12, 31, 23, 59, 58}, latestStamp},
        {{2107, 12, 31, 23, 59, 59}, latestStamp},
        {{2108, 1, 1, 0, 0, 0}, latestStamp},
        {{2026, 3, 5, 14, 7, 59}, stampOf(0x5C6570FDu)}, // 59 s is held as 58
        {{2026, 3, 5, 14, 7, 1}, stampOf(0x5C6570E0u)},
        {{2043, 12, 31, 23, 59, 58}, stampOf(0x7F9FBF7Du)},
        {{2044, 1, 1, 0, 0, 0}, stampOf(0x80210000u)},
        {{2000, 13, 0, 24, 60, 61}, stampOf(0x2981BF7Du)}, // each field kept in its range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qb::packDosStamp(c.value), c.stamp)
            << c.value.year << "-" << c.value.month << "-" << c.value.day << " " << c.value.hour
            << ":" << c.value.minute << ":" << c.value.second;
    }
}

TEST(DosStamp, UnpackGivesBackWhatWasPackedAcrossTheSignBit) {
    // Seconds are even here, since an odd one would come back one lower.
    const DosDateTime values[] = {
        {1980, 1, 1, 0, 0, 0}, {2026, 3, 5, 14, 7, 58},   {2043, 12, 31, 23, 59, 58},
        {2044, 1, 1, 0, 0, 0}, {2099, 6, 30, 12, 30, 30}, {2107, 12, 31, 23, 59, 58},
    };
    for (const auto& v : values) {
        const std::int32_t stamp = qb::packDosStamp(v);
        EXPECT_EQ(qb::unpackDosStamp(stamp), v) << v.year;
        // 2044 is year 64 in the packed form, and 64 shifted left by 25 is bit 31. Stamps from
        // then on are negative, so a plain signed comparison does not put them in date order.
        EXPECT_EQ(stamp < 0, v.year >= 2044) << v.year;
    }
}

TEST(DosStamp, UnpackReadsDamagedStampsAsTheirBitsSay) {
    // Month 0, day 0, hour 31, minute 63, seconds 62: nothing is checked on the way out.
    const DosDateTime v = qb::unpackDosStamp(stampOf(0x0000FFFFu));
    EXPECT_EQ(v, (DosDateTime{1980, 0, 0, 31, 63, 62}));
}

TEST(DosStamp, FileTimesAreLocalTimeClampedNeverWrapped) {
    struct Case {
        const char* zone;
        std::time_t t;
        std::int32_t stamp;
    };
    const Case cases[] = {
        {"UTC0", 315532800, earliestStamp},
        {"UTC0", 315532799, earliestStamp}, // 1979-12-31 23:59:59
        {"UTC0", 0, earliestStamp},
        {"UTC0", -86400LL * 365 * 100, earliestStamp},
        {"UTC0", 4354819198, latestStamp},
        {"UTC0", 4354819199, latestStamp},          // 23:59:59 held as 58
        {"UTC0", 4354819200, latestStamp},          // 2108
        {"UTC0", 2335219200, stampOf(0x80210000u)}, // 2044-01-01
        {"UTC0", 1784032210, qb::packDosStamp({2026, 7, 14, 12, 30, 10})},
        {"UTC0", 1784032211, qb::packDosStamp({2026, 7, 14, 12, 30, 10})},
        // One hour east of UTC: the local clock reads 1980-01-01 00:00 an hour earlier.
        {"CET-1", 315532800 - 3600, earliestStamp},
        {"CET-1", 315532800 - 3600 + 2, qb::packDosStamp({1980, 1, 1, 0, 0, 2})},
        {"CET-1", 315532800, qb::packDosStamp({1980, 1, 1, 1, 0, 0})},
    };
    for (const auto& c : cases) {
        // The zone has to be in place before the conversion on the next line.
        qb::testing::TimeZoneGuard zone(c.zone);
        EXPECT_EQ(qb::dosStampFromTime(c.t), c.stamp) << c.zone << " " << c.t;
    }
}

TEST(DosStamp, StampsGoToTimeAndBackInLocalTime) {
    const std::int32_t stamps[] = {
        earliestStamp,
        qb::packDosStamp({2026, 3, 29, 1, 59, 58}), // before the spring change in Europe
        qb::packDosStamp({2026, 3, 29, 3, 0, 0}),   // after it
        qb::packDosStamp({2026, 10, 25, 12, 0, 0}),
        qb::packDosStamp({2044, 1, 1, 0, 0, 0}),
        latestStamp,
    };
    for (const char* zoneName : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        qb::testing::TimeZoneGuard zone(zoneName);
        // No stamp falls in the hour skipped in March or repeated in October, where a local time
        // has no single time_t to return from.
        for (const auto stamp : stamps) {
            EXPECT_EQ(qb::dosStampFromTime(qb::timeFromDosStamp(stamp)), stamp) << zoneName;
        }
    }
    qb::testing::TimeZoneGuard utc("UTC0");
    EXPECT_EQ(qb::timeFromDosStamp(earliestStamp), 315532800);
    EXPECT_EQ(qb::timeFromDosStamp(latestStamp), 4354819198);
}

} // namespace
