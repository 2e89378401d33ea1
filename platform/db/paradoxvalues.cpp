// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxvalues.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace qb {

namespace {

using paradoxdays::unixEpochDay;

std::uint32_t be32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian, any year).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

} // namespace

bool allZero(const unsigned char* p, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

IntegerValue decodeShort(const unsigned char* p) {
    if (p[0] == 0 && p[1] == 0) {
        return {};
    }
    const auto raw = static_cast<std::uint16_t>(((p[0] << 8) | p[1]) ^ 0x8000u);
    return {ValueState::Value, static_cast<std::int16_t>(raw)};
}

IntegerValue decodeLong(const unsigned char* p) {
    if (allZero(p, 4)) {
        return {};
    }
    return {ValueState::Value, static_cast<std::int32_t>(be32(p) ^ 0x80000000u)};
}

DoubleValue decodeDouble(const unsigned char* p) {
    if (allZero(p, 8)) {
        return {};
    }
    std::uint64_t bits = (std::uint64_t{be32(p)} << 32) | be32(p + 4);
    // Zero and positive values have the sign bit set; negative ones are stored inverted.
    if (p[0] & 0x80) {
        bits &= ~(std::uint64_t{1} << 63);
    } else {
        bits = ~bits;
    }
    return {ValueState::Value, std::bit_cast<double>(bits)};
}

LogicalValue decodeLogical(const unsigned char* p) {
    switch (p[0]) {
    case 0x00:
        return {};
    case 0x80:
        return {ValueState::Value, false};
    case 0x81:
        return {ValueState::Value, true};
    default:
        return {ValueState::Invalid, false};
    }
}

DateValue decodeDate(const unsigned char* p) {
    const IntegerValue raw = decodeLong(p);
    if (raw.state == ValueState::Null) {
        return {};
    }
    if (raw.value < 1 || raw.value > lastParadoxDay) {
        return {ValueState::Invalid, raw.value};
    }
    return {ValueState::Value, raw.value};
}

TimeValue decodeTime(const unsigned char* p) {
    const IntegerValue raw = decodeLong(p);
    if (raw.state == ValueState::Null) {
        return {};
    }
    if (raw.value < 0 || raw.value >= millisecondsPerDay) {
        return {ValueState::Invalid, raw.value};
    }
    return {ValueState::Value, raw.value};
}

TimestampValue decodeTimestamp(const unsigned char* p) {
    const DoubleValue raw = decodeDouble(p);
    if (raw.state == ValueState::Null) {
        return {};
    }
    // Checked as a double first, so that no out-of-range value is ever converted.
    constexpr double first = double{millisecondsPerDay};
    constexpr double end = (double{lastParadoxDay} + 1) * millisecondsPerDay;
    if (!(raw.value >= first && raw.value < end)) {
        return {ValueState::Invalid, 0, 0};
    }
    auto total = static_cast<std::int64_t>(std::llround(raw.value));
    if (total >= static_cast<std::int64_t>(end)) {
        total = static_cast<std::int64_t>(end) - 1;
    }
    return {ValueState::Value, static_cast<std::int32_t>(total / millisecondsPerDay),
            static_cast<std::int32_t>(total % millisecondsPerDay)};
}

BcdValue decodeBcd(const unsigned char* p) {
    BcdValue out;
    if ((p[0] & 0x40) == 0) {
        return out;
    }
    out.negative = (p[0] & 0x80) == 0;
    const unsigned char flip = out.negative ? 0xFF : 0x00;
    for (int i = 0; i < 16; ++i) {
        const unsigned char byte = p[1 + i] ^ flip;
        const int high = byte >> 4;
        const int low = byte & 0x0F;
        if (high > 9 || low > 9) {
            out.state = ValueState::Invalid;
            return out;
        }
        out.digits[2 * i] = static_cast<char>('0' + high);
        out.digits[2 * i + 1] = static_cast<char>('0' + low);
    }
    out.state = ValueState::Value;
    return out;
}

std::string_view alphaBytes(const unsigned char* p, std::size_t width) {
    const void* nul = std::memchr(p, 0, width);
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : width;
    return {reinterpret_cast<const char*>(p), length};
}

CivilDate paradoxdays::farCivilDate(std::int64_t daysSince1970) {
    return civilFromDays(daysSince1970);
}

std::int32_t paradoxDayFromCivil(int year, int month, int day) {
    return static_cast<std::int32_t>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        unixEpochDay);
}

} // namespace qb
