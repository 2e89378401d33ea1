// SPDX-License-Identifier: GPL-3.0-or-later
#include "dosstamp.h"

#include <algorithm>
#include <cstdint>

namespace qb {

namespace {

constexpr int firstYear = 1980;
constexpr int lastYear = 2107;

constexpr DosDateTime earliest{firstYear, 1, 1, 0, 0, 0};
constexpr DosDateTime latest{lastYear, 12, 31, 23, 59, 58};

} // namespace

std::int32_t packDosStamp(const DosDateTime& value) {
    DosDateTime v = value;
    if (v.year < firstYear) {
        v = earliest;
    } else if (v.year > lastYear) {
        v = latest;
    }
    const auto month = static_cast<std::uint32_t>(std::clamp(v.month, 1, 12));
    const auto day = static_cast<std::uint32_t>(std::clamp(v.day, 1, 31));
    const auto hour = static_cast<std::uint32_t>(std::clamp(v.hour, 0, 23));
    const auto minute = static_cast<std::uint32_t>(std::clamp(v.minute, 0, 59));
    const auto second = static_cast<std::uint32_t>(std::clamp(v.second, 0, 59));
    const auto year = static_cast<std::uint32_t>(v.year - firstYear);

    const std::uint32_t date = (year << 9) | (month << 5) | day;
    const std::uint32_t time = (hour << 11) | (minute << 5) | (second / 2);
    // Years from 2044 on set the top bit: the stamp is then negative as a signed value,
    // which is how the toolbox holds it; the conversion keeps the bits.
    return static_cast<std::int32_t>((date << 16) | time);
}

DosDateTime unpackDosStamp(std::int32_t stamp) {
    const auto bits = static_cast<std::uint32_t>(stamp);
    const std::uint32_t date = bits >> 16;
    const std::uint32_t time = bits & 0xFFFFu;
    DosDateTime v;
    v.year = firstYear + static_cast<int>(date >> 9);
    v.month = static_cast<int>((date >> 5) & 0x0Fu);
    v.day = static_cast<int>(date & 0x1Fu);
    v.hour = static_cast<int>(time >> 11);
    v.minute = static_cast<int>((time >> 5) & 0x3Fu);
    v.second = static_cast<int>(time & 0x1Fu) * 2;
    return v;
}

std::int32_t dosStampFromTime(std::time_t t) {
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        // Only a time far beyond any calendar fails here; its side decides the end.
        return packDosStamp(t < 0 ? earliest : latest);
    }
    DosDateTime v;
    v.year = local.tm_year + 1900;
    v.month = local.tm_mon + 1;
    v.day = local.tm_mday;
    v.hour = local.tm_hour;
    v.minute = local.tm_min;
    v.second = local.tm_sec; // a leap second 60 is held as 58 by the clamp
    return packDosStamp(v);
}

std::time_t timeFromDosStamp(std::int32_t stamp) {
    const DosDateTime v = unpackDosStamp(stamp);
    std::tm local{};
    local.tm_year = v.year - 1900;
    local.tm_mon = v.month - 1;
    local.tm_mday = v.day;
    local.tm_hour = v.hour;
    local.tm_min = v.minute;
    local.tm_sec = v.second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace qb
