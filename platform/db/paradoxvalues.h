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

CivilDate civilFromParadoxDay(std::int32_t day);
std::int32_t paradoxDayFromCivil(int year, int month, int day);

} // namespace qb
