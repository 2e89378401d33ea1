// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

// Field values as a record stores them. Numbers are big-endian with the top bit flipped so
// that the bytes sort in value order; an all-zero value is empty (NULL). A value whose bytes
// hold nothing the engine could have written (a date before year 1, a time past midnight,
// a BCD digit above 9, a logical byte other than 0x80 and 0x81) is reported as invalid,
// never used as a number or an index.
namespace qb {

enum class ValueState : std::uint8_t { Null, Value, Invalid };

struct IntegerValue {
    ValueState state = ValueState::Null;
    std::int32_t value = 0;
};

struct DoubleValue {
    ValueState state = ValueState::Null;
    double value = 0;
};

struct LogicalValue {
    ValueState state = ValueState::Null;
    bool value = false;
};

// Days counted from 1 = 0001-01-01 in the proleptic Gregorian calendar.
struct DateValue {
    ValueState state = ValueState::Null;
    std::int32_t day = 0;
};

struct TimeValue {
    ValueState state = ValueState::Null;
    std::int32_t milliseconds = 0; // since midnight, below 86,400,000
};

struct TimestampValue {
    ValueState state = ValueState::Null;
    std::int32_t day = 0;
    std::int32_t milliseconds = 0;
};

struct BcdValue {
    ValueState state = ValueState::Null;
    bool negative = false;
    char digits[32] =
        {}; // '0' to '9', most significant first; the last `decimals` are the fraction
};

inline constexpr std::int32_t lastParadoxDay = 3652059; // 9999-12-31
inline constexpr std::int32_t millisecondsPerDay = 86400000;

IntegerValue decodeShort(const unsigned char* p); // 2 bytes
IntegerValue decodeLong(const unsigned char* p);  // 4 bytes: Long, AutoInc
DoubleValue decodeDouble(const unsigned char* p); // 8 bytes: Number, Currency
LogicalValue decodeLogical(const unsigned char* p);
DateValue decodeDate(const unsigned char* p);
TimeValue decodeTime(const unsigned char* p);
TimestampValue decodeTimestamp(const unsigned char* p); // 8 bytes of milliseconds
BcdValue decodeBcd(const unsigned char* p);             // 17 bytes

// The text of an Alpha field: its bytes up to the first NUL or the field's end.
std::string_view alphaBytes(const unsigned char* p, std::size_t width);

bool allZero(const unsigned char* p, std::size_t length);

struct CivilDate {
    int year = 1;
    int month = 1;
    int day = 1;
};

namespace paradoxdays {

inline constexpr std::int64_t unixEpochDay = 719163; // 1970-01-01

// The days of the years near ours (about 28,000 years either side of 1970) in 32-bit
// arithmetic with no division by a variable (Neri and Schneider's Euclidean affine
// functions), inline so that a column of dates is converted without a call and its dates
// never go through memory; the eras of farCivilDate give the same dates, checked day by day.
inline constexpr std::int64_t nearDays = 12'000'000;

inline CivilDate nearCivilDate(std::int32_t daysSince1970) {
    // Counted from March 1st of a year 82 eras back, so that every count is positive.
    constexpr std::uint32_t shiftEras = 82;
    constexpr std::uint32_t shiftDays = 719468 + 146097 * shiftEras;
    const std::uint32_t n = static_cast<std::uint32_t>(daysSince1970) + shiftDays;
    const std::uint32_t centuryDays = 4 * n + 3;
    const std::uint32_t century = centuryDays / 146097;
    const std::uint32_t dayOfCentury = centuryDays % 146097 / 4;
    const std::uint64_t yearDays = std::uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<std::uint32_t>(yearDays >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(yearDays) / 2939745 / 4;
    const std::uint32_t monthDays = 2141 * dayOfYear + 197913;
    const std::uint32_t month = monthDays >> 16; // 3 (March) to 14 (February)
    const std::uint32_t day = (monthDays & 0xFFFF) / 2141 + 1;
    const std::uint32_t nextYear = dayOfYear >= 306 ? 1 : 0; // January or February
    return {static_cast<int>(100 * century + yearOfCentury + nextYear) -
                static_cast<int>(400 * shiftEras),
            static_cast<int>(month - 12 * nextYear), static_cast<int>(day)};
}

// Any day, through the 400-year eras.
CivilDate farCivilDate(std::int64_t daysSince1970);

} // namespace paradoxdays

inline CivilDate civilFromParadoxDay(std::int32_t day) {
    const std::int64_t daysSince1970 = std::int64_t{day} - paradoxdays::unixEpochDay;
    if (daysSince1970 >= -paradoxdays::nearDays && daysSince1970 <= paradoxdays::nearDays) {
        return paradoxdays::nearCivilDate(static_cast<std::int32_t>(daysSince1970));
    }
    return paradoxdays::farCivilDate(daysSince1970);
}
std::int32_t paradoxDayFromCivil(int year, int month, int day);

} // namespace qb
