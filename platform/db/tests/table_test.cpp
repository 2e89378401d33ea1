// SPDX-License-Identifier: GPL-3.0-or-later
// TTable over tables written by our writer: default fields and display texts by type, the
// cursor, opening and its errors, alias and file name resolution, companions and code pages.
#include "testsupport.h"

#include "platform/core/text.h"
#include "platform/db/aliases.h"
#include "platform/db/codepage.h"
#include "platform/db/dberrors.h"
#include "platform/db/table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace qb {
namespace {

using V = ParadoxValue;
using T = ParadoxType;

// Writes Paradox tables into a temporary directory, opens them through TTable and compares the
// fields, values, display texts and error messages that come back. The EveryType tests share one
// three-record table, which the fixture writes and opens afresh for each test; the other tests
// prepare their own files. Tests of a refused opening compare the whole message, so a change of
// wording breaks them. Several get it from errorOf, which returns the text of the EDatabaseError
// after checking that the table stayed inactive, or "(opened)" if nothing was thrown, so that an
// unexpected success fails the comparison too.
std::string errorOf(TTable& table) {
    try {
        table.open();
    } catch (const EDatabaseError& error) {
        EXPECT_FALSE(table.active());
        return error.what();
    }
    return "(opened)";
}

// One column of each type, 17 in all. The fixture's rows, the expected field list, the display
// texts and the strings of marks below all line up with this list by position, so a column added
// or moved here must be added or moved in each of them. The list is static, so the returned
// reference stays valid.
const std::vector<ParadoxColumn>& everyTypeColumns() {
    static const std::vector<ParadoxColumn> columns = {
        {"A", T::Alpha, 12},   {"S", T::Short},      {"L", T::Long},        {"I", T::AutoInc},
        {"N", T::Number},      {"C", T::Currency},   {"B", T::Bcd, 2},      {"G", T::Logical},
        {"D", T::Date},        {"T", T::Time},       {"TS", T::Timestamp},  {"BY", T::Bytes, 4},
        {"M", T::Memo, 5},     {"BI", T::Binary, 0}, {"FM", T::FmtMemo, 0}, {"O", T::Ole, 0},
        {"GR", T::Graphic, 0},
    };
    return columns;
}

// Holds one open table of three records: ordinary values, then zeros and extremes, then a record
// with NULL in every column. The table is given the address of settings, which is declared before
// it and so is destroyed after it.
class EveryType : public ::testing::Test {
protected:
    void SetUp() override {
        // The byte strings are built with an explicit length because they contain zero bytes: from
        // the bare literal, "\x00\x01" would become an empty string. The third row takes its
        // length from the column list, so it follows a change there by itself.
        qb::testing::writeTable(
            dir.file("TYPES.DB"), everyTypeColumns(),
            {
                {qb::testing::ansiText("Hélène"), V::integer(-40), V::integer(2147483647),
                 V::integer(7), V::number(1234.5), V::number(-1234.567), V::decimal("-12.50"),
                 V::logical(true), V::date(2026, 2, 28), V::time(13, 5, 9),
                 V::timestamp(2026, 2, 28, 13, 5, 9), V::text(std::string("\x01\x00\x02", 3)),
                 V::text("Bonjour"), V::text(std::string("\x00\x01", 2)), V::text("x"),
                 V::text("y"), V::text("pic")},
                {qb::testing::ansiText("Zoë"), V::integer(0), V::integer(-2147483647),
                 V::integer(8), V::number(1e20), V::number(0), V::decimal("0"), V::logical(false),
                 V::date(1, 1, 1), V::time(0, 0, 0), V::timestamp(2026, 2, 28, 0, 0, 0), V::null(),
                 V::text("Salut"), V::null(), V::null(), V::null(), V::null()},
                std::vector<V>(everyTypeColumns().size(), V::null()),
            });
        table.setTableName(dir.file("TYPES.DB"));
        table.setFormatSettings(&settings);
        table.open();
    }

    // Reads the record the cursor is on, in field order, so a test moves the cursor itself between
    // two calls.
    std::vector<std::string> displayTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < table.fieldCount(); ++i) {
            texts.push_back(table.field(i).displayText());
        }
        return texts;
    }

    qb::testing::TempDir dir;
    FormatSettings settings = FormatSettings::french();
    TTable table;
};

TEST_F(EveryType, DefaultFieldsFollowTheirType) {
    struct Expected {
        TFieldType type;
        int size;
        TAlignment alignment;
        int width;
    };
    // In column order. Several Paradox types share a field type: Long and AutoInc both give
    // ftInteger, while Binary, FmtMemo and Ole all give ftBlob. Only the Alpha column takes its
    // display width from its size, 12 here; the logical one gets 4 and the others 10.
    const std::vector<Expected> expected = {
        {ftString, 12, taLeftJustify, 12},  {ftSmallint, 0, taRightJustify, 10},
        {ftInteger, 0, taRightJustify, 10}, {ftInteger, 0, taRightJustify, 10},
        {ftFloat, 0, taRightJustify, 10},   {ftCurrency, 0, taRightJustify, 10},
        {ftBCD, 2, taRightJustify, 10},     {ftBoolean, 0, taLeftJustify, 4},
        {ftDate, 0, taLeftJustify, 10},     {ftTime, 0, taLeftJustify, 10},
        {ftDateTime, 0, taLeftJustify, 10}, {ftBytes, 4, taLeftJustify, 10},
        {ftMemo, 5, taLeftJustify, 10},     {ftBlob, 0, taLeftJustify, 10},
        {ftBlob, 0, taLeftJustify, 10},     {ftBlob, 0, taLeftJustify, 10},
        {ftGraphic, 0, taLeftJustify, 10},
    };
    // Has to stop the test on a mismatch, as the loop below indexes expected by field number.
    ASSERT_EQ(table.fieldCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < table.fieldCount(); ++i) {
        const TField& field = table.field(i);
        const Expected& e = expected[static_cast<std::size_t>(i)];
        SCOPED_TRACE(field.fieldName());
        // field(i) counts from 0 but fieldNo() from 1: the first column is field(0) with number 1.
        EXPECT_EQ(field.fieldNo(), i + 1);
        EXPECT_EQ(field.dataType(), e.type);
        EXPECT_EQ(field.size(), e.size);
        EXPECT_EQ(field.alignment(), e.alignment);
        EXPECT_EQ(field.displayWidth(), e.width);
        EXPECT_TRUE(field.visible());
        EXPECT_EQ(field.displayLabel(), everyTypeColumns()[static_cast<std::size_t>(i)].name);
        // The definitions are checked apart from the fields because they live longer: they are
        // still there after close(), when the fields are gone.
        EXPECT_EQ(table.fieldDefs()[static_cast<std::size_t>(i)].dataType, e.type);
        EXPECT_EQ(table.fieldDefs()[static_cast<std::size_t>(i)].size, e.size);
    }
}

TEST_F(EveryType, DisplayTextsUseTheFormatSettings) {
    // Only the currency column groups thousands and rounds to two decimals: -1234.567 gives "-1
    // 234,57 F", while the plain number 1234.5 gives "1234,5". The BCD value "-12.50" loses its
    // trailing zero. Large objects show their kind in brackets, not their content.
    EXPECT_EQ(displayTexts(), (std::vector<std::string>{
                                  "Hélène", "-40", "2147483647", "7", "1234,5", "-1 234,57 F",
                                  "-12,5", "Vrai", "28/02/2026", "13:05:09", "28/02/2026 13:05:09",
                                  "(Bytes)", "(Memo)", "(Blob)", "(Blob)", "(Blob)", "(Graphic)"}));
    table.next();
    // Stored zeros are values, not NULL; a timestamp at midnight shows its date alone.
    EXPECT_EQ(displayTexts(),
              (std::vector<std::string>{"Zoë", "0", "-2147483647", "8", "1E20", "0,00 F", "0",
                                        "Faux", "01/01/0001", "00:00:00", "28/02/2026", "",
                                        "(Memo)", "", "", "", ""}));
    // The third record. NULL gives an empty text for every type, so "(Memo)" and the like also
    // tell that a value is present.
    table.next();
    for (int i = 0; i < table.fieldCount(); ++i) {
        EXPECT_TRUE(table.field(i).isNull()) << table.field(i).fieldName();
    }
    EXPECT_EQ(displayTexts(), std::vector<std::string>(everyTypeColumns().size(), ""));
}

// A column said to be ASCII is fitted to its width by bytes: the claim must hold for every
// value under those settings, while texts, amounts and names are never claimed.
TEST_F(EveryType, DisplayTextsAreAsciiOnlyWhereNoValueCanBeOtherwise) {
    // apply is a plain function pointer, so the lambdas below can't capture anything; each one
    // edits the settings it is handed.
    struct Case {
        const char* change;
        void (*apply)(FormatSettings&);
        std::string expected; // one mark a field, "a" for ASCII
    };
    // The marks follow everyTypeColumns(). Under the French settings the ten columns from S to TS
    // are claimed, and A and the last six are not. A change of date format takes the claim from D
    // and TS, a change of time format from T and TS. The currency string and the thousand
    // separator touch C alone, while the decimal separator touches N, C and B.
    const Case cases[] = {
        {"french", [](FormatSettings&) {}, "-aaaaaaaaaa------"},
        {"month names", [](FormatSettings& s) { s.shortDateFormat = "dd mmm yyyy"; },
         "-aaaaaaa-a-------"},
        {"an accented morning",
         [](FormatSettings& s) {
             s.longTimeFormat = "hh:nn ampm";
             s.timeAMString = "matinée";
         },
         "-aaaaaaaa--------"},
        {"a quoted accent", [](FormatSettings& s) { s.shortDateFormat = "dd'è'mm"; },
         "-aaaaaaa-a-------"},
        {"a date separator byte", [](FormatSettings& s) { s.dateSeparator = '\xA7'; },
         "-aaaaaaa-a-------"},
        {"a euro", [](FormatSettings& s) { s.currencyString = "€"; }, "-aaaa-aaaaa------"},
        {"a thousand separator byte", [](FormatSettings& s) { s.thousandSeparator = '\xA0'; },
         "-aaaa-aaaaa------"},
        {"a decimal separator byte", [](FormatSettings& s) { s.decimalSeparator = '\xB7'; },
         "-aaa---aaaa------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        FormatSettings changed = FormatSettings::french();
        c.apply(changed);
        // The same open table is asked again under each set of settings, so the claim has to
        // follow the settings in force and can't be fixed when the table opens.
        table.setFormatSettings(&changed);
        std::string marks;
        for (int i = 0; i < table.fieldCount(); ++i) {
            marks += table.field(i).displayTextsAreAscii() ? 'a' : '-';
        }
        EXPECT_EQ(marks, c.expected);
        // Checks the claim against the real texts of all three records. The check runs one way
        // only: an unclaimed column may still show ASCII, as "(Bytes)" does.
        for (table.first(); !table.eof(); table.next()) {
            for (int i = 0; i < table.fieldCount(); ++i) {
                if (marks[static_cast<std::size_t>(i)] == 'a') {
                    EXPECT_TRUE(isAscii(table.field(i).displayText()))
                        << table.field(i).displayText();
                }
            }
        }
    }
    // The table was last given the address of a loop variable that no longer exists, so it is
    // pointed back at the fixture's settings.
    table.setFormatSettings(&settings);
}

TEST_F(EveryType, LargeObjectsReadTheirStoredBytes) {
    // The lower-case "m" finds the column "M": field names are looked up without regard to case.
    EXPECT_EQ(table.fieldByName("m").asString(), "Bonjour"); // in the .MB: longer than its leader
    // The column is 4 bytes wide and only 3 were written, so the value comes back filled up with a
    // zero byte.
    EXPECT_EQ(table.fieldByName("BY").asBytes(), std::string("\x01\x00\x02\x00", 4));
    EXPECT_EQ(table.fieldByName("BI").asBytes(), std::string("\x00\x01", 2)); // in the leader
    EXPECT_EQ(table.fieldByName("GR").asBytes(), "pic");
    EXPECT_EQ(table.fieldByName("L").asInteger(), 2147483647);
    // -12.5 has an exact binary form, which is why a plain equality is enough here.
    EXPECT_EQ(table.fieldByName("B").asFloat(), -12.5);
    EXPECT_TRUE(table.fieldByName("G").asBoolean());
}

TEST_F(EveryType, DisplayPropertiesCanBeChanged) {
    TField& field = table.fieldByName("A");
    field.setDisplayLabel("Prénom");
    field.setVisible(false);
    field.setAlignment(taCenter);
    field.setDisplayWidth(3);
    EXPECT_EQ(field.displayLabel(), "Prénom");
    EXPECT_FALSE(field.visible());
    EXPECT_EQ(field.alignment(), taCenter);
    EXPECT_EQ(field.displayWidth(), 3);
    // An empty label is not kept as a label: the field falls back to its own name.
    field.setDisplayLabel("");
    EXPECT_EQ(field.displayLabel(), "A");
    // The two lookups differ on an unknown name: findField returns null for the caller to test,
    // fieldByName throws.
    EXPECT_EQ(table.findField("nothing"), nullptr);
    EXPECT_THROW(table.fieldByName("nothing"), EDatabaseError);
}

TEST_F(EveryType, ClosingDropsTheFieldsButKeepsTheDefinitions) {
    // With the table closed, the cursor and field access throw, while the definitions can still be
    // listed.
    table.close();
    EXPECT_FALSE(table.active());
    EXPECT_EQ(table.fieldCount(), 0);
    EXPECT_EQ(table.fieldDefs().size(), everyTypeColumns().size());
    EXPECT_THROW(table.first(), EDatabaseError);
    EXPECT_THROW(table.field(0), EDatabaseError);
    // Reopening needs no new name or settings. It builds the fields again and puts the cursor on
    // the first record.
    table.setActive(true);
    EXPECT_EQ(table.field(0).displayText(), "Hélène");
}

TEST(TableValues, ImpossibleBytesShowAsInvalidNotAsNull) {
    qb::testing::TempDir dir;
    const std::string path = dir.file("BAD.DB");
    // Three of the values are out of range from the start: day 0, a time of 86400000 ms, one past
    // the last millisecond of a day (86399999), and a timestamp of -1. The other two are valid
    // here and get damaged in the file below.
    qb::testing::writeTable(
        path,
        {{"D", T::Date}, {"T", T::Time}, {"TS", T::Timestamp}, {"B", T::Bcd, 2}, {"G", T::Logical}},
        {{V::day(0), V::milliseconds(86400000), V::timestampMilliseconds(-1), V::decimal("1.00"),
          V::logical(true)}});
    // A BCD digit above 9 and a logical byte that is neither false nor true.
    std::string bytes = qb::testing::readFile(path);
    // Offset of the first record: the header size, a little-endian 16-bit number at bytes 2 and 3,
    // plus the 6 bytes that open a data block. Bytes 0x00 0x08 would give 2048 + 6 = 2054. The
    // casts keep a byte above 0x7F from being taken as negative.
    const std::size_t record =
        static_cast<unsigned char>(bytes[2]) + 256u * static_cast<unsigned char>(bytes[3]) + 6;
    // Date (4 bytes), time (4) and timestamp (8) fill the first 16 bytes of the record. The BCD
    // takes the next 17, so this is its last byte, and its low half becomes the digit 10. The
    // logical follows at offset 33. Another column order or type in this test moves both offsets.
    bytes[record + 16 + 16] = '\x0A';
    bytes[record + 16 + 17] = '\x42';
    qb::testing::writeFile(path, bytes);

    TTable table;
    table.setTableName(path);
    table.open();
    for (int i = 0; i < table.fieldCount(); ++i) {
        // A damaged value must stay distinct from an absent one: isNull() is false and the text
        // says so.
        EXPECT_FALSE(table.field(i).isNull());
        EXPECT_EQ(table.field(i).displayText(), "(invalide)") << table.field(i).fieldName();
    }
}

TEST(TableCursor, WalksEveryBlockInOrderAndStaysOnTheLastRecord) {
    qb::testing::TempDir dir;
    std::vector<std::vector<V>> rows;
    for (int i = 1; i <= 500; ++i) {
        // With its 44-byte records the table can't fit in one 1 KB block, so the walk has to cross
        // from block to block.
        rows.push_back({V::integer(i), V::text(std::string(40, static_cast<char>('a' + i % 26)))});
    }
    // 1 KB blocks of 22 records: 23 blocks, the last one partly full.
    qb::testing::writeTable(dir.file("MANY.DB"), {{"N", T::Long}, {"S", T::Alpha, 40}}, rows,
                            {0x0C, 1, 1252, 0});
    TTable table;
    table.setTableName(dir.file("MANY.DB"));
    table.open();
    EXPECT_EQ(table.recordCount(), 500u);
    int expected = 0;
    for (; !table.eof(); table.next()) {
        // The expected number goes up inside the assertion, which evaluates its arguments once. A
        // skipped, repeated or misplaced record stops the test at the first wrong number.
        ASSERT_EQ(table.field(0).asInteger(), ++expected);
    }
    EXPECT_EQ(expected, 500);
    // Reaching the end doesn't leave the last record: eof() turns true when next() finds nothing
    // more, and the fields still read record 500.
    EXPECT_EQ(table.field(0).asInteger(), 500);
    // A further next() at the end changes nothing; first() is what clears eof().
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.field(0).asInteger(), 500);
    table.first();
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.field(0).asInteger(), 1);
}

// The parameters are the file version, the block size in KB and the code page written in the
// header, where 0 means that none is recorded.
class TableVersions
    : public ::testing::TestWithParam<std::tuple<std::uint8_t, int, std::uint16_t>> {};

TEST_P(TableVersions, WhatOurWriterWritesReadsBack) {
    const auto [version, blockKb, codePage] = GetParam();
    qb::testing::TempDir dir;
    // A table that records no code page holds its texts in the OEM page.
    const V name = V::text(fromUtf8("Éloïse", *tableCodePage(codePage)));
    std::vector<std::vector<V>> rows;
    for (int i = 0; i < 120; ++i) {
        // Each column varies at its own pace. Names are NULL for i = 0, 3, 6 and so on; the short
        // runs from -60 to 59; quarters are exact in binary, so they can be compared for equality;
        // days stop at 28 and so exist in every month. Notes, on odd rows only, run from 301 to
        // 419 characters, far beyond their 10-byte leader.
        rows.push_back({i % 3 ? name : V::null(), V::integer(i - 60), V::number(i / 4.0),
                        V::date(1990, 1 + i % 12, 1 + i % 28),
                        i % 2 ? V::text(std::string(300 + i, 'm')) : V::null()});
    }
    // "Nom" is marked as required although every third row leaves it NULL: the writer stores such
    // rows, and reading them back doesn't fail either.
    qb::testing::writeTable(dir.file("V.DB"),
                            {{"Nom", T::Alpha, 10, true},
                             {"Compte", T::Short},
                             {"Valeur", T::Number},
                             {"Jour", T::Date},
                             {"Note", T::Memo, 10}},
                            rows, {version, blockKb, codePage, 1});
    FormatSettings settings = qb::testing::isoSettings();
    TTable table;
    table.setTableName(dir.file("V.DB"));
    table.setFormatSettings(&settings);
    table.open();
    ASSERT_EQ(table.recordCount(), 120u);
    EXPECT_TRUE(table.fieldDefs()[0].required);
    EXPECT_FALSE(table.fieldDefs()[1].required);
    int i = 0;
    for (; !table.eof(); table.next(), ++i) {
        SCOPED_TRACE(i);
        // A NULL reads as an empty text, both as display text here and through asString() for the
        // note below.
        ASSERT_EQ(table.field(0).displayText(), i % 3 ? "Éloïse" : "");
        ASSERT_EQ(table.field(1).asInteger(), i - 60);
        ASSERT_EQ(table.field(2).asFloat(), i / 4.0);
        ASSERT_EQ(table.field(3).displayText().substr(0, 4), "1990");
        ASSERT_EQ(table.field(4).asString(), i % 2 ? std::string(300 + i, 'm') : "");
    }
    // The loop ends on eof(), so a walk that ended early would pass each check inside it; this
    // count catches that.
    EXPECT_EQ(i, 120);
}

// The two lowest versions are written without a code page, which sends their texts through the OEM
// page; the others record 1252. Block sizes run from 1 to 32 KB.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TableVersions,
    ::testing::Values(std::make_tuple(std::uint8_t{0x03}, 1, std::uint16_t{0}),
                      std::make_tuple(std::uint8_t{0x04}, 2, std::uint16_t{0}),
                      std::make_tuple(std::uint8_t{0x09}, 2, std::uint16_t{1252}),
                      std::make_tuple(std::uint8_t{0x0B}, 4, std::uint16_t{1252}),
                      std::make_tuple(std::uint8_t{0x0C}, 16, std::uint16_t{1252}),
                      std::make_tuple(std::uint8_t{0x0C}, 32, std::uint16_t{1252})));

TEST(TableOpening, RefusesWhatIsNoTableWithAFrenchMessage) {
    qb::testing::TempDir dir;
    TTable table;
    // No name has been set yet. The same table object then goes through all the cases, so a failed
    // open() must leave it fit for another name.
    EXPECT_EQ(errorOf(table), "Propriété TableName manquante");

    table.setTableName(dir.file("ABSENT.DB"));
    EXPECT_EQ(errorOf(table), "La table " + dir.file("ABSENT.DB") + " n'existe pas");

    std::filesystem::create_directory(dir.file("DIR.DB"));
    table.setTableName(dir.file("DIR.DB"));
    EXPECT_EQ(errorOf(table), dir.file("DIR.DB") + " n'est pas un fichier");
    // Opening a FIFO for reading normally waits for a writer, so a table that simply opened the
    // path would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("FIFO.DB").c_str(), 0600), 0);
    table.setTableName(dir.file("FIFO.DB"));
    EXPECT_EQ(errorOf(table), dir.file("FIFO.DB") + " n'est pas un fichier");

    qb::testing::writeFile(dir.file("TEXT.DB"), std::string(3000, 'x'));
    table.setTableName(dir.file("TEXT.DB"));
    EXPECT_EQ(errorOf(table), "Le fichier " + dir.file("TEXT.DB") + " n'est pas une table Paradox");

    // An index file of a table is not a table either.
    qb::testing::writeTable(dir.file("T.DB"), {{"A", T::Alpha, 4}}, {});
    std::string index = qb::testing::readFile(dir.file("T.DB"));
    // Byte 4 is the only byte changed, so the rest of the header is still that of a readable
    // table.
    index[4] = 1;
    qb::testing::writeFile(dir.file("T.PX"), index);
    table.setTableName(dir.file("T.PX"));
    EXPECT_EQ(errorOf(table), "Le fichier " + dir.file("T.PX") + " n'est pas une table Paradox");
}

TEST(TableOpening, ResolvesAliasesDirectoriesAndTheDefaultExtension) {
    qb::testing::TempDir dir;
    std::filesystem::create_directory(dir.file("data"));
    qb::testing::writeTable(dir.file("data/STOCK.DB"), {{"A", T::Alpha, 4}}, {{V::text("ok")}});
    qb::testing::writeTable(dir.file("data/lower.db"), {{"A", T::Alpha, 4}}, {{V::text("low")}});
    // One alias for each outcome: Magasin has an existing directory, Serveur has a type but no
    // path, and the directory of Parti is never created.
    qb::testing::writeFile(dir.file("aliases.ini"), "[Magasin]\r\nPATH=" + dir.file("data") +
                                                        "\r\n[Serveur]\r\nTYPE=INTRBASE\r\n" +
                                                        "[Parti]\r\nPATH=" + dir.file("gone") +
                                                        "\r\n");
    const Session session(dir.file("aliases.ini"), dir.file("samples"));

    struct Case {
        std::string databaseName;
        std::string tableName;
        std::string expected; // the value read, or the error
    };
    // Alias names ignore case but file names don't: "stock.DB" isn't found beside STOCK.DB, so the
    // test needs a case-sensitive file system. The unknown alias appears twice, harmless when the
    // table name is a path and an error when it is a bare name.
    const std::vector<Case> cases = {
        {"MAGASIN", "STOCK.DB", "ok"},                // alias names ignore case
        {"Magasin", "STOCK", "ok"},                   // ".DB" added
        {"Magasin", "lower", "low"},                  // or ".db"
        {dir.file("data"), "STOCK.DB", "ok"},         // a directory as database name
        {"", dir.file("data/STOCK.DB"), "ok"},        // a path alone
        {"Inconnu", dir.file("data/STOCK.DB"), "ok"}, // a path ignores the database name
        {"Inconnu", "STOCK.DB", "Alias inconnu : Inconnu"},
        {"Serveur", "STOCK.DB", "L'alias Serveur ne désigne pas un répertoire de tables"},
        {"Magasin", "stock.DB", "La table " + dir.file("data") + "/stock.DB n'existe pas"},
        {"Parti", "STOCK.DB", "Répertoire introuvable pour l'alias Parti : " + dir.file("gone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.databaseName + " / " + c.tableName);
        TTable table(&session);
        table.setDatabaseName(c.databaseName);
        table.setTableName(c.tableName);
        // Value and error are compared with the same expected text, so a case that opens when it
        // should fail, or the reverse, shows up as a mismatch.
        try {
            table.open();
            EXPECT_EQ(table.field(0).displayText(), c.expected);
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.what(), c.expected);
        }
    }
}

TEST(TableOpening, FindsCompanionsWhateverTheCaseOfTheirExtension) {
    qb::testing::TempDir dir;
    // The memo leader holds a single byte, so the text must come from the .MB file. The required
    // flag is the sign that the .VAL file was found.
    qb::testing::writeTable(dir.file("Mixed.DB"), {{"A", T::Alpha, 4, true}, {"M", T::Memo, 1}},
                            {{V::text("a"), V::text("a memo in the .MB")}});
    std::filesystem::rename(dir.file("Mixed.MB"), dir.file("Mixed.mb"));
    std::filesystem::rename(dir.file("Mixed.VAL"), dir.file("Mixed.Val"));
    TTable table;
    table.setTableName(dir.file("Mixed.DB"));
    table.open();
    EXPECT_TRUE(table.fieldDefs()[0].required);
    EXPECT_EQ(table.field(1).asString(), "a memo in the .MB");
}

TEST(TableOpening, ACompanionThatIsAFifoIsRefusedWithoutBlocking) {
    qb::testing::TempDir dir;
    for (const char* companion : {"Mixed.MB", "Mixed.VAL"}) {
        // Written again on each pass, because the pass before replaced one companion with a FIFO
        // and then deleted it.
        qb::testing::writeTable(dir.file("Mixed.DB"), {{"A", T::Alpha, 4, true}, {"M", T::Memo, 1}},
                                {{V::text("a"), V::text("a memo")}});
        // mkfifo fails on a path that exists, so the real companion goes first.
        std::filesystem::remove(dir.file(companion));
        ASSERT_EQ(::mkfifo(dir.file(companion).c_str(), 0600), 0);
        TTable table;
        table.setTableName(dir.file("Mixed.DB"));
        EXPECT_EQ(errorOf(table), dir.file(companion) + " n'est pas un fichier");
        // Clears the name for the next pass, where the writer would otherwise open the FIFO in
        // place of a regular file.
        std::filesystem::remove(dir.file(companion));
    }
}

TEST(TableOpening, AMissingMemoFileFailsOnlyTheMemoValue) {
    qb::testing::TempDir dir;
    qb::testing::writeTable(dir.file("NOMB.DB"), {{"A", T::Alpha, 4}, {"M", T::Memo, 1}},
                            {{V::text("a"), V::text("in the .MB")}});
    std::filesystem::remove(dir.file("NOMB.MB"));
    TTable table;
    table.setTableName(dir.file("NOMB.DB"));
    // Opening succeeds without the .MB file, unlike the case above where something unusable stands
    // in its place. The error waits until a memo value is asked for.
    table.open();
    EXPECT_EQ(table.field(0).displayText(), "a");
    EXPECT_EQ(table.field(1).displayText(), "(Memo)"); // the display never reads the value
    try {
        table.field(1).asString();
        ADD_FAILURE() << "read a memo without its file";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(std::string(error.what()), "Le fichier des mémos (.MB) de la table " +
                                                 dir.file("NOMB.DB") + " est introuvable");
    }
}

TEST(TableCodePages, TextsAndNamesKeepEveryCharacter) {
    qb::testing::TempDir dir;
    // stored holds the raw bytes put in the file and shown the UTF-8 text expected from them. An
    // overridePage of 0 leaves the choice to the header.
    struct Case {
        std::uint8_t version;
        std::uint16_t headerPage;
        int overridePage;
        std::string stored;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {0x04, 0, 0, "\x9D\x85", "Øà"},             // no page recorded: the OEM page, 850
        {0x04, 0, 437, "\x9D\x85", "¥à"},           // overridden: 437
        {0x0C, 850, 0, "\x9D", "Ø"},                // the header's page
        {0x0C, 866, 0, "\x8C\xA8\xE0", "Мир"},      // Cyrillic
        {0x0C, 1252, 1251, "\xCC\xE8\xF0", "Мир"},  // a header known to be wrong
        {0x0C, 1252, 0, "\x80\x81", "€\xC2\x81"},   // a hole of 1252 keeps its byte
        {0x0C, 936, 0, "\xD6\xD0\xCE\xC4", "中文"}, // two-byte characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The same bytes serve as column name and as value, so one table checks the decoding of
        // both.
        qb::testing::writeTable(dir.file("CP.DB"), {{c.stored, T::Alpha, 8}}, {{V::text(c.stored)}},
                                {c.version, 2, c.headerPage, 0});
        TTable table;
        table.setTableName(dir.file("CP.DB"));
        // Set before open(), so that the field names are decoded in this page as well.
        table.setCodePage(c.overridePage);
        table.open();
        EXPECT_EQ(table.field(0).displayText(), c.shown);
        EXPECT_EQ(table.field(0).fieldName(), c.shown); // names too
    }
}

TEST(TableCodePages, AnUnknownPageIsNamedNotGuessed) {
    qb::testing::TempDir dir;
    qb::testing::writeTable(dir.file("CP.DB"), {{"NOM", T::Alpha, 8}}, {{V::text("abc")}},
                            {0x0C, 2, 4242, 0});
    // With 0 the message must name the header's page, 4242; with 4343 it must name the override,
    // since that is the page that was tried.
    for (const int overridePage : {0, 4343}) {
        TTable table;
        table.setTableName(dir.file("CP.DB"));
        table.setCodePage(overridePage);
        try {
            table.open();
            ADD_FAILURE() << "opened a table of an unknown page";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "La table " + dir.file("CP.DB") + " est écrite dans la page de codes " +
                          std::to_string(overridePage ? overridePage : 4242) +
                          ", que ce système ne connaît pas");
        }
        EXPECT_FALSE(table.active());
    }
}

} // namespace
} // namespace qb
