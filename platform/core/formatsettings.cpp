// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatsettings.h"

#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace qb {

namespace {

// One piece of a C library format: either a pattern field ("dd", "ampm") or literal text.
struct FormatPiece {
    // A field's text goes into the finished pattern unchanged, while literal text is quoted by
    // appendQuoted.
    bool isField = false;
    std::string text;
};

// Replaces the composite conversions by their parts so the tokeniser sees fields only.
std::string expandComposites(std::string_view format, std::string_view ampmFormat, int depth) {
    // With "%T" as input the result is "%H:%M:%S", so the colons reach the tokeniser as literal
    // text between fields, where a separator can be found.
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const char k = format[i + 1];
        std::string_view part;
        switch (k) {
        case 'D':
            part = "%m/%d/%y";
            break;
        case 'F':
            part = "%Y-%m-%d";
            break;
        case 'T':
            part = "%H:%M:%S";
            break;
        case 'R':
            part = "%H:%M";
            break;
        case 'r':
            // The text of "%r" comes from the caller and may hold composites of its own, so the
            // parts are expanded again below.
            part = ampmFormat;
            break;
        default:
            out += format[i];
            continue;
        }
        ++i;
        // The depth limit ends the recursion even when ampmFormat contains "%r" itself. A
        // composite met at depth 2 adds nothing to the result.
        if (depth < 2) {
            out += expandComposites(part, ampmFormat, depth + 1);
        }
    }
    return out;
}

// The pattern field of one conversion; empty when the toolbox's patterns have no
// counterpart (week numbers, time zones ...), which then drops out of the pattern.
std::string fieldFor(char conversion, bool unpadded) {
    switch (conversion) {
    case 'd':
        return unpadded ? "d" : "dd";
    case 'e':
        // The blank-padded day has no field of its own and shares "d" with "%-d".
        return "d";
    case 'm':
        return unpadded ? "m" : "mm";
    case 'y':
        return "yy";
    case 'Y':
    case 'G':
        return "yyyy";
    case 'b':
    case 'h':
        return "mmm";
    case 'B':
        return "mmmm";
    case 'a':
        return "ddd";
    case 'A':
        return "dddd";
    // The 24-hour and 12-hour conversions give the same field. Only the "ampm" field made from
    // "%p" tells the two kinds of pattern apart.
    case 'H':
    case 'I':
        return unpadded ? "h" : "hh";
    case 'k':
    case 'l':
        return "h";
    // Minutes are written with "n" because "m" already stands for the month.
    case 'M':
        return unpadded ? "n" : "nn";
    case 'S':
        return unpadded ? "s" : "ss";
    case 'p':
    case 'P':
        return "ampm";
    default:
        return {};
    }
}

std::vector<FormatPiece> tokenise(std::string_view format) {
    std::vector<FormatPiece> pieces;
    // Literal characters arrive one at a time and are gathered into one piece until a field comes
    // between. A conversion that is dropped adds no piece, so the texts on both sides of it also
    // merge.
    auto addLiteral = [&pieces](std::string_view text) {
        if (pieces.empty() || pieces.back().isField) {
            pieces.push_back({false, {}});
        }
        pieces.back().text += text;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            addLiteral(format.substr(i, 1));
            continue;
        }
        // A conversion is read in the order flags, width, E or O modifier, letter. Only the "-"
        // flag affects the result: "%-d" gives "d" where "%d" gives "dd". The others are stepped
        // over so that the letter is found.
        bool unpadded = false;
        std::size_t j = i + 1;
        while (j < format.size() &&
               std::string_view("-_0^#").find(format[j]) != std::string_view::npos) {
            unpadded = unpadded || format[j] == '-';
            ++j;
        }
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            ++j;
        }
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) {
            ++j;
        }
        // A conversion cut off by the end of the format is dropped, and the pieces gathered so far
        // are kept.
        if (j >= format.size()) {
            break;
        }
        const char k = format[j];
        // Moves to the conversion letter; the loop's own increment then steps past it.
        i = j;
        if (k == '%') {
            addLiteral("%");
        } else if (k == 'n' || k == 't') {
            addLiteral(" ");
        } else if (std::string field = fieldFor(k, unpadded); !field.empty()) {
            pieces.push_back({true, std::move(field)});
        }
    }
    return pieces;
}

// The ranges are tested directly, so the result does not depend on the process locale. The bytes
// of a multibyte UTF-8 character lie outside them and can never be taken as a one-byte separator.
bool isAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// Literal text of a pattern: blanks stand as they are, anything else is quoted so that
// letters and the separator placeholders keep their literal meaning.
void appendQuoted(std::string& out, std::string_view text) {
    // Each run between blanks gets its own quotes: "de la" becomes 'de' 'la', with the blank left
    // outside. Empty text adds nothing.
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            out += ' ';
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') {
            ++j;
        }
        const std::string_view run = text.substr(i, j - i);
        // A run holding an apostrophe is put in double quotes, so "o'clock" keeps its apostrophe.
        // If it holds double quotes as well, those are left out below, since they would close the
        // quoted text early.
        const char quote = run.find('\'') == std::string_view::npos ? '\'' : '"';
        out += quote;
        for (const char c : run) {
            if (c != quote) {
                out += c;
            }
        }
        out += quote;
        i = j;
    }
}

// ---- reading the system locale ----

struct LocaleDeleter {
    void operator()(locale_t l) const {
        if (l != static_cast<locale_t>(0)) {
            freelocale(l);
        }
    }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

// The locale name the C library would take for a category, by the environment's order.
std::string localeNameFor(const char* categoryVariable) {
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

bool isCLocale(const std::string& name) {
    // The "C." prefix covers names such as "C.UTF-8", which therefore keep the French defaults
    // too.
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The locale of one category, or none when it is C/POSIX or not installed. Its character
// type comes along from the same locale, since the category's texts are in its code set.
std::optional<LocaleHandle> openCategory(int mask, const char* categoryVariable) {
    const std::string name = localeNameFor(categoryVariable);
    if (isCLocale(name)) {
        return std::nullopt;
    }
    // With no base locale given, the categories outside the mask take their C locale values. The
    // new object is separate from the process locale and is freed by the handle returned below.
    locale_t l = newlocale(mask | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) {
        return std::nullopt;
    }
    return LocaleHandle(l);
}

// The locale's texts in UTF-8, the toolbox's encoding; nullopt when they cannot be
// converted (the French defaults then stay).
class Utf8Converter {
public:
    // For a UTF-8 locale the handle stays invalid, which convert() takes as the sign to return the
    // text unchanged.
    explicit Utf8Converter(locale_t l) {
        const std::string codeset = nl_langinfo_l(CODESET, l);
        if (codeset == "UTF-8" || codeset == "utf8") {
            return;
        }
        handle_ = iconv_open("UTF-8", codeset.c_str());
    }
    ~Utf8Converter() {
        if (handle_ != invalid()) {
            iconv_close(handle_);
        }
    }
    // The destructor closes the handle, so a copy would close it a second time.
    Utf8Converter(const Utf8Converter&) = delete;
    Utf8Converter& operator=(const Utf8Converter&) = delete;

    std::optional<std::string> convert(const char* text) const {
        std::string in = text;
        if (handle_ == invalid()) {
            return in;
        }
        // The buffer has four bytes for each input byte and four more. "août" in ISO-8859-1 is 4
        // bytes, so 20 are reserved; 5 are written, outLeft ends at 15 and the result is cut to 5.
        std::string out(in.size() * 4 + 4, '\0');
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        // One handle serves many texts. This call puts it back in its initial state, so that
        // nothing left by the previous text, even a failed one, affects this one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t handle_ = invalid();
};

void setIfConverted(std::string& field, const Utf8Converter& converter, const char* text) {
    // An empty text is treated like a failed conversion: the field keeps the value it had.
    if (auto converted = converter.convert(text); converted && !converted->empty()) {
        field = std::move(*converted);
    }
}

// A separator held in one byte: the locale's own when it is one byte, a blank for the
// no-break spaces many locales use, otherwise the default stays.
void setSeparator(char& field, const std::string& text) {
    // The text must already be in UTF-8, as the comparisons below expect. Empty text matches
    // neither branch and leaves the field alone.
    if (text.size() == 1) {
        field = text[0];
    } else if (text == "\xC2\xA0" || text == "\xE2\x80\xAF") {
        field = ' ';
    }
}

// The class library's negative currency form for the C library's description of it.
int negativeCurrencyForm(int precedes, int separated, int signPosition) {
    // The indices are not checked here: the caller must pass 0 or 1 for the first two and 0 to 4
    // for the sign position. Symbol after the amount, separated, sign position 1 reads
    // forms[0][1][1], which is 8, the same as the French default.
    static constexpr int forms[2][2][5] = {
        {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}}, // symbol after the amount
        {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},  // symbol before the amount
    };
    return forms[precedes][separated][signPosition];
}

int langinfoNumber(nl_item item, locale_t l) {
    // The C library marks an unspecified value with CHAR_MAX or, in some locales, with all bits
    // set. Read as unsigned, both are large numbers that fail the callers' upper bounds; as a
    // negative number the second would pass them and index outside the table.
    return static_cast<unsigned char>(*nl_langinfo_l(item, l));
}

void readTimeCategory(FormatSettings& s, locale_t l) {
    const Utf8Converter converter(l);
    const std::string ampmFormat = nl_langinfo_l(T_FMT_AMPM, l);

    // The separator is read into a copy and stored only together with its pattern, so the two
    // fields stay a matching pair.
    char dateSeparator = s.dateSeparator;
    const std::string shortDate =
        patternFromStrftime(nl_langinfo_l(D_FMT, l), '/', dateSeparator, ampmFormat);
    if (!shortDate.empty()) {
        s.shortDateFormat = shortDate;
        s.dateSeparator = dateSeparator;
    }
    char timeSeparator = s.timeSeparator;
    const std::string longTime =
        patternFromStrftime(nl_langinfo_l(T_FMT, l), ':', timeSeparator, ampmFormat);
    if (!longTime.empty()) {
        s.longTimeFormat = longTime;
        s.timeSeparator = timeSeparator;
        // The short time is the long one without its seconds.
        std::string shortTime = longTime;
        // The search relies on ":" being the placeholder whatever the locale's separator is.
        // "hh:nn:ss ampm" becomes "hh:nn ampm". The two-letter form is tried first, because ":s"
        // also matches inside ":ss" and would leave an "s" behind.
        if (const auto at = shortTime.find(":ss"); at != std::string::npos) {
            shortTime.erase(at, 3);
        } else if (const auto at1 = shortTime.find(":s"); at1 != std::string::npos) {
            shortTime.erase(at1, 2);
        }
        s.shortTimeFormat = shortTime;
    }
    // There is no long date in the C library's data: build one in the short date's order.
    const auto firstField = s.shortDateFormat.find_first_of("dDmMyY");
    // The first field decides the order: "mm/dd/yyyy" starts with "m" and gives the month-first
    // long date. If the locale supplied no short date, this reads the default kept from before.
    const char first = firstField == std::string::npos ? 'd' : s.shortDateFormat[firstField];
    if (first == 'm' || first == 'M') {
        s.longDateFormat = "dddd, mmmm d, yyyy";
    } else if (first == 'y' || first == 'Y') {
        s.longDateFormat = "yyyy mmmm d, dddd";
    } else {
        s.longDateFormat = "dddd d mmmm yyyy";
    }

    // Unlike the names below, an empty text is accepted here, since locales with a 24-hour clock
    // often have none. Only a failed conversion keeps the old value.
    s.timeAMString = converter.convert(nl_langinfo_l(AM_STR, l)).value_or(s.timeAMString);
    s.timePMString = converter.convert(nl_langinfo_l(PM_STR, l)).value_or(s.timePMString);

    // POSIX does not promise that these constants are consecutive, so the index goes through
    // tables. Their order must match the name arrays: January first and Sunday first.
    static constexpr nl_item shortMonths[12] = {ABMON_1, ABMON_2,  ABMON_3,  ABMON_4,
                                                ABMON_5, ABMON_6,  ABMON_7,  ABMON_8,
                                                ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item longMonths[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                               MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item shortDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                             ABDAY_5, ABDAY_6, ABDAY_7};
    static constexpr nl_item longDays[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    for (int i = 0; i < 12; ++i) {
        setIfConverted(s.shortMonthNames[i], converter, nl_langinfo_l(shortMonths[i], l));
        setIfConverted(s.longMonthNames[i], converter, nl_langinfo_l(longMonths[i], l));
    }
    for (int i = 0; i < 7; ++i) {
        setIfConverted(s.shortDayNames[i], converter, nl_langinfo_l(shortDays[i], l));
        setIfConverted(s.longDayNames[i], converter, nl_langinfo_l(longDays[i], l));
    }
}

void readNumericCategory(FormatSettings& s, locale_t l) {
    const Utf8Converter converter(l);
    // Conversion has to come before setSeparator: a no-break space is a single byte in ISO-8859-1
    // and would otherwise be stored as it is instead of becoming a blank.
    setSeparator(s.decimalSeparator, converter.convert(nl_langinfo_l(RADIXCHAR, l)).value_or(""));
    setSeparator(s.thousandSeparator, converter.convert(nl_langinfo_l(THOUSEP, l)).value_or(""));
}

void readMonetaryCategory(FormatSettings& s, locale_t l) {
    const Utf8Converter converter(l);
    // CRNCYSTR is the symbol after a mark of its place: "-" before the amount, "+" after
    // it, "." in place of the decimal separator (taken as before).
    const std::string currency = converter.convert(nl_langinfo_l(CRNCYSTR, l)).value_or("");
    // A mark with no symbol after it leaves the default currency string. "-$" gives "$".
    if (currency.size() > 1) {
        s.currencyString = currency.substr(1);
    }
    const int precedes = langinfoNumber(P_CS_PRECEDES, l);
    const int separated = langinfoNumber(P_SEP_BY_SPACE, l);
    // Unspecified values fail these bounds, and the place mark of CRNCYSTR then decides. Otherwise
    // the form is a sum: a symbol after the amount adds 1 and a space adds 2, so "1 $" is 3.
    if (precedes <= 1 && separated <= 2) {
        s.currencyFormat = (precedes == 1 ? 0 : 1) + (separated != 0 ? 2 : 0);
    } else if (currency.size() > 1) {
        s.currencyFormat = currency[0] == '+' ? 3 : 2;
    }
    const int negPrecedes = langinfoNumber(N_CS_PRECEDES, l);
    const int negSeparated = langinfoNumber(N_SEP_BY_SPACE, l);
    const int negSign = langinfoNumber(N_SIGN_POSN, l);
    // These bounds keep the table lookup in range. A separation value of 2 also means a space is
    // present, so it is folded into 1.
    if (negPrecedes <= 1 && negSeparated <= 2 && negSign <= 4) {
        s.negCurrFormat = negativeCurrencyForm(negPrecedes, negSeparated != 0 ? 1 : 0, negSign);
    }
    const int decimals = langinfoNumber(FRAC_DIGITS, l);
    if (decimals <= 9) {
        s.currencyDecimals = decimals;
    }
}

} // namespace

std::string patternFromStrftime(std::string_view format, char placeholder, char& separator,
                                std::string_view ampmFormat) {
    // Composites are expanded before the split, so the slashes of "%D" become literal pieces like
    // any others.
    const std::vector<FormatPiece> pieces = tokenise(expandComposites(format, ampmFormat, 0));

    std::optional<char> found;
    // Only text with a field on both sides can supply the separator, so the first and last pieces
    // are never candidates. In "%d. %m. %Y" the "." is found and the pattern becomes "dd/ mm/
    // yyyy".
    for (std::size_t i = 1; i + 1 < pieces.size() && !found; ++i) {
        if (pieces[i].isField || !pieces[i - 1].isField || !pieces[i + 1].isField) {
            continue;
        }
        for (const char c : pieces[i].text) {
            if (isAsciiPunctuation(c)) {
                found = c;
                break;
            }
        }
    }
    if (found) {
        separator = *found;
    }

    std::string out;
    for (const auto& piece : pieces) {
        if (piece.isField) {
            out += piece.text;
            continue;
        }
        std::string pending;
        for (const char c : piece.text) {
            // The separator is replaced in leading and trailing text too. The text gathered before
            // it is written out first to keep the order.
            if (found && c == *found) {
                appendQuoted(out, pending);
                pending.clear();
                out += placeholder;
            } else {
                pending += c;
            }
        }
        appendQuoted(out, pending);
    }
    // A conversion without a counterpart can leave a blank at either end.
    const auto first = out.find_first_not_of(' ');
    // A pattern with nothing but blanks is returned as empty, which readTimeCategory takes as a
    // reason to keep its defaults.
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

FormatSettings FormatSettings::french() {
    // The French values are the member initialisers of the struct, so changing one there also
    // changes the fallback for every locale.
    return FormatSettings{};
}

FormatSettings FormatSettings::fromSystemLocale() {
    // Each reader overwrites only what its locale supplies. The three touch different fields, so
    // their order does not matter. Each locale is freed at the end of its own block, after its
    // texts have been copied.
    FormatSettings s = french();
    if (auto l = openCategory(LC_TIME_MASK, "LC_TIME")) {
        readTimeCategory(s, l->get());
    }
    if (auto l = openCategory(LC_NUMERIC_MASK, "LC_NUMERIC")) {
        readNumericCategory(s, l->get());
    }
    if (auto l = openCategory(LC_MONETARY_MASK, "LC_MONETARY")) {
        readMonetaryCategory(s, l->get());
    }
    return s;
}

FormatSettings& FormatSettings::current() {
    // The first call reads the environment, and later changes to it are not seen. Initialisation
    // is thread-safe, but a write through the returned reference changes the settings for the
    // whole process, so callers must order such writes between threads themselves.
    static FormatSettings settings = fromSystemLocale();
    return settings;
}

} // namespace qb
