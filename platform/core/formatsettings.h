#pragma once

#include <string>

// The international settings the toolbox formats dates, times, numbers and money with.
// Read once from the system locale at start (LC_TIME, LC_NUMERIC, LC_MONETARY); tests set
// the fields directly. Formats use the class library's pattern letters: d dd ddd dddd,
// m mm mmm mmmm, yy yyyy, h hh, n nn, s ss, am/pm.
namespace qb {

struct FormatSettings {
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longDateFormat = "dddd d mmmm yyyy";
    char dateSeparator = '/';
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    char timeSeparator = ':';
    std::string timeAMString = "";
    std::string timePMString = "";
    char decimalSeparator = ',';
    char thousandSeparator = ' ';
    std::string currencyString = "F";
    int currencyFormat = 3;    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int negCurrFormat = 8;     // the class library's 0..15 negative forms
    int currencyDecimals = 2;

    // The settings of the system locale (the environment's LC_* / LANG).
    static FormatSettings fromSystemLocale();

    // The settings a French Windows installation gives; tests start from these.
    static FormatSettings french();

    // The process-wide settings, read from the system locale on first use.
    static FormatSettings& current();
};

} // namespace qb
