// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

// The international settings the toolbox formats dates, times, numbers and money with.
// Read once from the system locale at start (LC_TIME, LC_NUMERIC, LC_MONETARY); tests set
// the fields directly. Formats use the class library's pattern letters: d dd ddd dddd,
// m mm mmm mmmm, yy yyyy, h hh, n nn, s ss, am/pm (see datetime.h). In a format, "/" stands
// for the date separator and ":" for the time separator.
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
    int currencyFormat = 3; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int negCurrFormat = 8;  // the class library's 0..15 negative forms
    int currencyDecimals = 2;

    // Month names, January first; day names, Sunday first (the order of std::tm).
    std::array<std::string, 12> shortMonthNames = {"janv", "févr", "mars", "avr", "mai", "juin",
                                                   "juil", "août", "sept", "oct", "nov", "déc"};
    std::array<std::string, 12> longMonthNames = {"janvier",   "février", "mars",     "avril",
                                                  "mai",       "juin",    "juillet",  "août",
                                                  "septembre", "octobre", "novembre", "décembre"};
    std::array<std::string, 7> shortDayNames = {"dim", "lun", "mar", "mer", "jeu", "ven", "sam"};
    std::array<std::string, 7> longDayNames = {"dimanche", "lundi",    "mardi", "mercredi",
                                               "jeudi",    "vendredi", "samedi"};

    // The settings of the system locale (the environment's LC_ALL, LC_TIME, LC_NUMERIC,
    // LC_MONETARY, LANG). A category left at the C/POSIX locale, or naming a locale that is
    // not installed, keeps the settings of french(): the C locale carries no national
    // conventions and the toolbox speaks French. The process locale is not changed.
    static FormatSettings fromSystemLocale();

    // The settings a French Windows installation gives; tests start from these.
    static FormatSettings french();

    // The process-wide settings, read from the system locale on first use.
    static FormatSettings& current();
};

// The pattern that stands for a C library date or time format (strftime conversions, as
// nl_langinfo gives D_FMT and T_FMT). The first punctuation character between two fields
// becomes the separator: it is stored in `separator` (left alone when there is none) and
// written as `placeholder` ("/" for dates, ":" for times) wherever it appears; other text
// is quoted. `ampmFormat` expands "%r".
std::string patternFromStrftime(std::string_view format, char placeholder, char& separator,
                                std::string_view ampmFormat = "%I:%M:%S %p");

} // namespace qb
