// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/formatsettings.h"

#include "testsupport.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>

// The C library keeps the locale search path it builds from LOCPATH until the process
// ends; the leak checker of the sanitizer build is told so.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the sanitizer looks for
extern "C" const char* __lsan_default_suppressions() {
    // Each line of the returned text is one suppression: "leak:" and a piece of a function name
    // that is looked for in the stack of the leaked block.
    return "leak:__argz_add_sep\n";
}

namespace {

using qb::FormatSettings;

using qb::testing::EnvironmentGuard;

// LC_ALL outranks the category variables and LANG, so one name decides every category whatever the
// machine has set for the others. The environment has to be in place before
// FormatSettings::fromSystemLocale() runs, as the tests below do it.
void useLocale(EnvironmentGuard& env, const char* name) {
    env.set("LC_ALL", name);
    env.set("LC_TIME", nullptr);
    env.set("LC_NUMERIC", nullptr);
    env.set("LC_MONETARY", nullptr);
    env.set("LANG", nullptr);
}

// The month tables start with January at 0 and the day tables with Sunday at 0, so month 7 is
// August and day 6 is Saturday.
TEST(FormatSettings, FrenchDefaults) {
    const FormatSettings s = FormatSettings::french();
    EXPECT_EQ(s.shortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(s.dateSeparator, '/');
    EXPECT_EQ(s.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.timeSeparator, ':');
    EXPECT_EQ(s.decimalSeparator, ',');
    EXPECT_EQ(s.longMonthNames[0], "janvier");
    EXPECT_EQ(s.longMonthNames[7], "août");
    EXPECT_EQ(s.shortMonthNames[11], "déc");
    EXPECT_EQ(s.longDayNames[0], "dimanche");
    EXPECT_EQ(s.longDayNames[1], "lundi");
    EXPECT_EQ(s.shortDayNames[6], "sam");
}

// The separator goes in and out by reference: the pattern carries the placeholder, and the
// character the format really used comes back on its own. "%d.%m.%Y" with '/' gives the pattern
// "dd/mm/yyyy" and the separator '.'.
TEST(FormatSettings, TranslatesCLibraryFormatsIntoPatterns) {
    struct Case {
        const char* format;
        char placeholder;
        const char* pattern;
        char separator; // '?' : none found, the given one stays
    };
    const Case cases[] = {
        {"%d/%m/%Y", '/', "dd/mm/yyyy", '/'},
        {"%m/%d/%y", '/', "mm/dd/yy", '/'},
        {"%d.%m.%Y", '/', "dd/mm/yyyy", '.'},
        {"%Y-%m-%d", '/', "yyyy/mm/dd", '-'},
        {"%F", '/', "yyyy/mm/dd", '-'},
        {"%D", '/', "mm/dd/yy", '/'},
        {"%e.%-m.%Y", '/', "d/m/yyyy", '.'},
        {"%Y年%m月%d日", '/', "yyyy'年'mm'月'dd'日'", '?'},
        {"%A %d %B %Y", '/', "dddd dd mmmm yyyy", '?'},
        {"%H:%M:%S", ':', "hh:nn:ss", ':'},
        {"%T", ':', "hh:nn:ss", ':'},
        {"%r", ':', "hh:nn:ss ampm", ':'},
        {"%I.%M.%S %p", ':', "hh:nn:ss ampm", '.'},
        {"%Hh%M", ':', "hh'h'nn", '?'},
        {"%H:%M:%S %Z", ':', "hh:nn:ss", ':'},
        {"%d/%m/%Y (%%)", '/', "dd/mm/yyyy '(%)'", '/'},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so that a separator found by the case before cannot pass for
        // this one's.
        char separator = '?';
        EXPECT_EQ(qb::patternFromStrftime(c.format, c.placeholder, separator), c.pattern)
            << c.format;
        EXPECT_EQ(separator, c.separator) << c.format;
    }
}

TEST(FormatSettings, CLocaleKeepsTheFrenchSettingsAndTheProcessLocale) {
    EnvironmentGuard env;
    // Copied into a string at once, because a later setlocale call may overwrite the text behind
    // the returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The first three names carry no national conventions and the last names no real locale; both
    // kinds must end in the French settings.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        useLocale(env, name);
        const FormatSettings s = FormatSettings::fromSystemLocale();
        EXPECT_EQ(s.shortDateFormat, "dd/mm/yyyy") << name;
        EXPECT_EQ(s.longTimeFormat, "hh:nn:ss") << name;
        EXPECT_EQ(s.decimalSeparator, ',') << name;
        EXPECT_EQ(s.longMonthNames[1], "février") << name;
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// National locales are built for the test from the system's locale sources when they are
// there (the locales package); without them these cases are skipped.
class SystemLocaleTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, since the compiled locales can be shared by its tests. ready_
    // turns true only after all four are built, so an early return makes every test skip instead
    // of running on half a set.
    static void SetUpTestSuite() {
        if (!std::filesystem::exists("/usr/share/i18n/locales/fr_FR") ||
            std::system("command -v localedef >/dev/null 2>&1") != 0) {
            return;
        }
        dir_ = new qb::testing::TempDir;
        for (const char* definition :
             {"fr_FR UTF-8 fr_FR.UTF-8", "fr_FR ISO-8859-1 fr_FR.ISO-8859-1",
              "de_DE UTF-8 de_DE.UTF-8", "en_US UTF-8 en_US.UTF-8"}) {
            std::string input, charmap, name;
            // Splits at the blanks: "fr_FR ISO-8859-1 fr_FR.ISO-8859-1" gives the source, the
            // character map and the name of the compiled locale.
            std::istringstream(definition) >> input >> charmap >> name;
            // An output name with a slash in it makes localedef write to that folder instead of
            // the system's locale archive, which would need more rights.
            const std::string command = "localedef -i " + input + " -f " + charmap + " '" +
                                        dir_->path() + "/" + name + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                return;
            }
        }
        ready_ = true;
    }
    // Also runs when the setup returned early; dir_ is then null or a partly filled folder, and
    // delete handles both.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!ready_) {
            GTEST_SKIP() << "locale sources or localedef not available";
        }
        // glibc looks for compiled locales in LOCPATH, so the names used below lead to the ones
        // built for this suite.
        env.set("LOCPATH", dir_->path().c_str());
    }

    FormatSettings settingsOf(const char* name) {
        useLocale(env, name);
        return FormatSettings::fromSystemLocale();
    }

    EnvironmentGuard env;
    static inline qb::testing::TempDir* dir_ = nullptr;
    static inline bool ready_ = false;
};

TEST_F(SystemLocaleTest, FrenchLocale) {
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.ISO-8859-1"}) {
        const FormatSettings s = settingsOf(name);
        EXPECT_EQ(s.shortDateFormat, "dd/mm/yyyy") << name;
        EXPECT_EQ(s.dateSeparator, '/') << name;
        EXPECT_EQ(s.longTimeFormat, "hh:nn:ss") << name;
        EXPECT_EQ(s.shortTimeFormat, "hh:nn") << name;
        EXPECT_EQ(s.decimalSeparator, ',') << name;
        EXPECT_EQ(s.thousandSeparator, ' ') << name; // a no-break space in the locale
        EXPECT_EQ(s.currencyFormat, 3) << name;
        EXPECT_EQ(s.currencyDecimals, 2) << name;
        EXPECT_EQ(s.longMonthNames[1], "février") << name; // converted from Latin-1 too
        EXPECT_EQ(s.longDayNames[1], "lundi") << name;
    }
    // Checked for UTF-8 alone, as ISO-8859-1 has no euro sign.
    EXPECT_EQ(settingsOf("fr_FR.UTF-8").currencyString, "€");
}

TEST_F(SystemLocaleTest, GermanAndAmericanLocales) {
    // The pattern equals the French one because it holds the placeholder; the German dot shows
    // only in dateSeparator.
    const FormatSettings de = settingsOf("de_DE.UTF-8");
    EXPECT_EQ(de.shortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(de.dateSeparator, '.');
    EXPECT_EQ(de.decimalSeparator, ',');
    EXPECT_EQ(de.thousandSeparator, '.');
    EXPECT_EQ(de.longMonthNames[2], "März");

    const FormatSettings us = settingsOf("en_US.UTF-8");
    EXPECT_EQ(us.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(us.longTimeFormat, "hh:nn:ss ampm");
    EXPECT_EQ(us.timeAMString, "AM");
    EXPECT_EQ(us.decimalSeparator, '.');
    EXPECT_EQ(us.currencyString, "$");
    EXPECT_EQ(us.currencyFormat, 0); // "$1"
    EXPECT_EQ(us.negCurrFormat, 1);  // "-$1"
    EXPECT_EQ(us.longDayNames[0], "Sunday");
}

// With LC_ALL out of the way, a category takes its own variable first and LANG after it. Dates
// come out American and numbers German in one result, which a reader that applied a single locale
// to everything would miss.
TEST_F(SystemLocaleTest, CategoriesAreReadOnTheirOwn) {
    env.set("LC_ALL", nullptr);
    env.set("LANG", "C");
    env.set("LC_TIME", "en_US.UTF-8");
    env.set("LC_NUMERIC", "de_DE.UTF-8");
    env.set("LC_MONETARY", nullptr);
    const FormatSettings s = FormatSettings::fromSystemLocale();
    EXPECT_EQ(s.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(s.decimalSeparator, ',');
    EXPECT_EQ(s.thousandSeparator, '.');
    EXPECT_EQ(s.currencyString, "F"); // LC_MONETARY falls back to LANG=C: French
}

} // namespace
