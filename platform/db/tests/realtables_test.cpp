// SPDX-License-Identifier: GPL-3.0-or-later
// The real tables of testdata/paradox, read to the values their README lists. They come
// from other programs than our writer, so they catch the mistakes a reader and a writer of
// our own could share.
#include "testsupport.h"

#include "platform/db/table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace qb {
namespace {

// Opens each listed table through TTable and compares what it reads with values written out in
// this file. An entry pairs a table with its field definitions, its record count and a few known
// records; the parameterized test takes one entry, checks the definitions, then walks the records
// from first() to eof() and hands the listed cells to expectCell. Records without a listed row are
// only counted, so the walk still has to reach the right end. The separate tests after it cover
// what the listing cannot express: decoded memo text, the raw bytes of a picture, and a table
// without records.
struct ExpectedDef {
    const char* name;
    TFieldType type;
    // Compared as it stands with the size the reader reports. It is the declared length for texts;
    // entries of fixed width such as ftFloat or ftDate list 0.
    int size;
    bool required;
};

// One expected cell: "NULL" for an empty value; "=<number>" compares asFloat with the
// number; "#<length>:<sha256>" compares the stored bytes of a large object; anything else
// is the display text with qb::testing::isoSettings().
using Row = std::vector<std::string>;

// One table with what it must read as. Each row in it needs exactly as many cells as there are
// defs, in the same order; the test stops on a row of another length.
struct RealTable {
    const char* folder;
    const char* file;
    std::uint32_t records;
    std::vector<ExpectedDef> defs;
    std::map<int, Row> rows; // by record number, from 1
};

// The form of `expected` picks the comparison, so a text that is itself "NULL" or begins with "="
// or "#" cannot be listed as display text. An empty string must not get here: it would demand a
// field that is not NULL yet shows nothing, which is why the caller skips such cells.
void expectCell(const TField& field, const std::string& expected, int record) {
    SCOPED_TRACE("record " + std::to_string(record) + ", field " + field.fieldName());
    if (expected == "NULL") {
        EXPECT_TRUE(field.isNull());
        // A NULL must also show as nothing, not as a zero or a placeholder.
        EXPECT_EQ(field.displayText(), "");
    } else if (expected.starts_with("=")) {
        EXPECT_FALSE(field.isNull());
        // The comparison is exact, without a tolerance: strtod gives the double nearest to the
        // listed decimal, and the stored eight bytes must hold that same double. For "=13.002" the
        // parsing starts after the sign, at "13.002".
        EXPECT_EQ(field.asFloat(), std::strtod(expected.c_str() + 1, nullptr));
    } else if (expected.starts_with("#")) {
        // With "#40:9257..." the colon is at index 3, so substr(1, 2) gives the length "40" and
        // substr(4) the digest.
        const auto colon = expected.find(':');
        const std::string bytes = field.asBytes();
        EXPECT_EQ(bytes.size(), std::stoul(expected.substr(1, colon - 1)));
        EXPECT_EQ(qb::testing::sha256(bytes), expected.substr(colon + 1));
    } else {
        // Checked apart from the text, because a NULL and an empty text would both show as "".
        EXPECT_FALSE(field.isNull());
        EXPECT_EQ(field.displayText(), expected);
    }
}

// A table of the real tables and their known values, one entry a table.
// NOLINTNEXTLINE(readability-function-size)
const std::vector<RealTable>& realTables() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for as long as tests run.
    static const std::vector<RealTable> tables = {
        {"steinm_pxlib__TypSammlung",
         "TypSammlung.DB",
         5,
         {{"Alpha", ftString, 30, false},
          {"Numerisch", ftFloat, 0, false},
          {"Währung", ftCurrency, 0, false},
          {"Integer kurz", ftSmallint, 0, false},
          {"Integer lang", ftInteger, 0, false},
          {"BCD", ftBCD, 6, false},
          {"Datum", ftDate, 0, false},
          {"Zeit", ftTime, 0, false},
          {"Datum/Zeit", ftDateTime, 0, false},
          {"Memo", ftMemo, 1, false},
          {"Logisch", ftBoolean, 0, false},
          {"Zähler", ftInteger, 0, false},
          {"Binär", ftBlob, 0, false},
          {"Bytes", ftBytes, 255, false}},
         {{1,
           {"AAA Irgendein Text", "40", "=40", "40", "40", "40", "1970-01-01", "00:00:00",
            "1970-01-01 11:00:00", "NULL", "NULL", "1", "NULL", "NULL"}},
          {2,
           {"Erste Zeile", "23", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
            "Faux", "3", "NULL", "NULL"}},
          {3,
           {"Fünfter Datensatz", "1.34", "=13.002", "NULL", "NULL", "13.123457", "(invalide)",
            "01:10:12", "(invalide)",
            "#40:9257623ca09473b7ed01ccb06bbcb3b9621c7bfc08e7adce22e96f07b4c0d344", "NULL", "5",
            "NULL", "NULL"}},
          {4,
           {"Null-Werte", "0", "=0", "0", "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "4",
            "NULL", "NULL"}},
          {5,
           {"Zweite Zeile", "-40", "=-40", "-40", "-40", "-40", "1999-09-09", "11:11:11",
            "2003-06-10 11:11:11", "NULL", "Vrai", "2", "NULL", "NULL"}}}},
        {"leonhad_paradoxdriver__CUSTOMER",
         "CUSTOMER.DB",
         20,
         {{"CustNo", ftInteger, 0, false},
          {"FirstName", ftString, 51, false},
          {"LastName", ftString, 50, false},
          {"EMail", ftString, 100, false},
          {"Street", ftString, 30, false},
          {"City", ftString, 15, false},
          {"State/Prov", ftString, 20, false},
          {"Zip/Postal Code", ftString, 10, false},
          {"Comments", ftMemo, 100, false},
          {"DateEntered", ftDate, 0, false}},
         {{1,
           {"1", "Luke", "Justice", "luke@fun.com", "4-976 Sugarloaf Hwy", "Santa Cruz", "CA",
            "94766", "#32:971350f80eae16dfd9b646d47fc0048e624aae0dbb7e5a927f5a465f4918f5d6",
            "1996-02-02"}},
          {2,
           {"2", "Frank", "Mallory", "fmallory@freeport.org", "PO Box Z-547", "Los Gatos", "CA",
            "94766", "#518:cf24d654406205a6bf9ed7fbc5702ddf9eb48ec8fcb7e5af5bcc031de885a2f2",
            "1996-02-16"}},
          {3,
           {"3", "Lewis", "Petzold", "lpetzold@earthenwear.com", "1 Neptune Lane", "Santa Cruz",
            "CA", "94766", "#318:abbbba6ecae8bdc53f50d83cb5142856f71ce327b0abd138f09d5b8e0a50ebaf",
            "1996-03-16"}},
          // Record 4's memo fills a 14-chunk block of its own, record 5's a suballocated slot.
          {4,
           {"4", "", "", "", "", "", "", "",
            "#56864:870a9b0d5aa22e965cbd389d1d1e5efbeb659f24896c6b137f0e5788158281c5", ""}},
          {5,
           {"5", "", "", "", "", "", "", "",
            "#426:0bde73476225f6cd27c61e6a5501e6c1bc237a18bb441a6554fdb7206a7b516a", ""}},
          {20,
           {"20", "Trent", "Romar", "tromar@bellevue.org", "PO Box Q-8874", "Santa Cruz", "CA",
            "90427", "NULL", "1996-04-08"}}}},
        {"leonhad_paradoxdriver__ORDERS",
         "ORDERS.DB",
         224,
         {{"Order No", ftFloat, 0, false},
          {"Customer No", ftFloat, 0, false},
          {"Sale Date", ftDate, 0, false},
          {"Ship Date", ftDate, 0, false},
          {"Ship VIA", ftString, 7, false},
          {"Total Invoice", ftCurrency, 0, false},
          {"Amount Paid", ftCurrency, 0, false},
          {"Balance Due", ftCurrency, 0, false},
          {"Terms", ftString, 6, false},
          {"Payment Method", ftString, 7, false},
          {"Month", ftString, 3, false}},
         {{1,
           {"1001", "1221", "1988-04-03", "1988-04-05", "UPS", "=7320", "=7320", "=0", "FOB",
            "Credit", "Apr"}},
          {2,
           {"1002", "1231", "1988-04-05", "1988-04-15", "UPS", "=10154", "=10154", "=0", "FOB",
            "Credit", "Apr"}},
          {3,
           {"1003", "1351", "1988-04-12", "1988-04-23", "UPS", "=6865", "=6865", "=0", "FOB",
            "Credit", "Apr"}},
          {224,
           {"1669", "1221", "1992-05-05", "1992-05-07", "UPS", "=325", "=18", "=307", "FOB",
            "Credit", "May"}}}},
        {"leonhad_paradoxdriver__tblsttes",
         "tblsttes.DB",
         58,
         {{"State", ftString, 2, false},
          {"Time Zone", ftString, 50, false},
          {"Full State Name", ftString, 30, false},
          {"Capital", ftString, 14, false},
          {"Year Settled", ftString, 255, false},
          {"Date Admitted", ftDate, 0, false},
          {"Admitted Order", ftSmallint, 0, false},
          {"Long", ftSmallint, 0, false},
          {"Wide", ftSmallint, 0, false},
          {"Area SQ MI Land", ftInteger, 0, false},
          {"Area SQ MI Water", ftInteger, 0, false},
          {"Area SQ MI Land + Water", ftInteger, 0, false},
          {"Rank in Area", ftInteger, 0, false}},
         {{1,
           {"AK", "NULL", "Alaska", "Juneau", "1784", "1959-01-03", "49", "NULL", "3810", "570374",
            "86050", "656424", "1"}},
          {2,
           {"AL", "Central", "Alabama", "Montgomery", "1702", "1819-12-14", "22", "330", "190",
            "50750", "1673", "52423", "30"}},
          {3,
           {"AR", "Central", "Arkansas", "Little Rock", "1686", "1836-06-15", "25", "260", "240",
            "52075", "1107", "53182", "29"}},
          {58,
           {"WY", "Mountain", "Wyoming", "Cheyenne", "1834", "1890-07-10", "44", "360", "280",
            "97105", "714", "97818", "10"}}}},
        {"leonhad_paradoxdriver__graphic240",
         "graphic240.db",
         1,
         {{"Id", ftInteger, 0, false}, {"Graph", ftGraphic, 240, false}},
         {{1, {"1", "#20086:a85773eb24040530486949aa2364ff328e9b5793e050639a967aa8204d6b5d87"}}}},
        {"leonhad_paradoxdriver__mtdemo_FILMS",
         "FILMS.DB",
         36,
         {{"Film #", ftString, 5, false},
          {"Film Title", ftString, 30, false},
          {"# in Stock", ftSmallint, 0, false},
          {"Actors", ftString, 20, false},
          {"Category", ftString, 9, false},
          {"Year", ftFloat, 0, false},
          {"Rating", ftString, 2, false},
          {"Rental Fee", ftCurrency, 0, false},
          {"# of Copies", ftSmallint, 0, false}},
         {{1,
           {"A1001", "It Happened One Night", "15", "C.Gable,C.Colbert", "Classics", "1934", "G",
            "=2", "20"}},
          {2,
           {"A1002", "Nine To Five", "18", "J.Fonda, D.Parton", "Comedy", "1982", "PG", "=3",
            "20"}},
          {3,
           {"A1003", "Sophie's Choice", "20", "M.Streep,K.Kline", "Drama", "1982", "PG", "=3",
            "20"}},
          {36,
           {"C1211", "Taxi Driver", "10", "R.DeNiro,C.Shepard", "Drama", "1982", "PG", "=2.5",
            "10"}}}},
        {"leonhad_paradoxdriver__date35",
         "date35.db",
         3,
         {{"DATE", ftDate, 0, false}},
         {{1, {"2018-01-01"}}, {2, {"2018-02-01"}}, {3, {"2018-01-02"}}}},
        {"leonhad_paradoxdriver__paradox-ascii",
         "paradox-ascii.db",
         0,
         {{"A", ftString, 20, true}},
         {}},
    };
    return tables;
}

// Holds no state of its own: each entry of realTables() becomes one test with its own TTable.
class RealTables : public ::testing::TestWithParam<RealTable> {};

TEST_P(RealTables, ReadToTheListedStructureAndValues) {
    const RealTable& expected = GetParam();
    // Declared before the table and so destroyed after it, which keeps the pointer passed to
    // setFormatSettings valid for the table's whole life.
    const FormatSettings settings = qb::testing::isoSettings();
    TTable table;
    table.setTableName(qb::testing::realTable(expected.folder, expected.file));
    table.setFormatSettings(&settings);
    table.open();

    const TFieldDefs& defs = table.fieldDefs();
    // Fatal on purpose, since the loop below indexes expected.defs by the position in defs and
    // would run past its end if the counts differed.
    ASSERT_EQ(defs.size(), expected.defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(expected.defs[i].name);
        // Field numbers start at 1 while defs[i] and field(i) start at 0, so the first field has
        // index 0 and fieldNo 1.
        EXPECT_EQ(defs[i].fieldNo, static_cast<int>(i) + 1);
        EXPECT_EQ(defs[i].name, expected.defs[i].name);
        EXPECT_EQ(defs[i].dataType, expected.defs[i].type);
        EXPECT_EQ(defs[i].size, expected.defs[i].size);
        EXPECT_EQ(defs[i].required, expected.defs[i].required);
        // Reads the name again through the field object, which shows that field(i) and defs[i] are
        // in the same order; the cell checks below depend on that.
        EXPECT_EQ(table.field(static_cast<int>(i)).fieldName(), expected.defs[i].name);
    }

    EXPECT_EQ(table.recordCount(), expected.records);
    // Counts the records really visited. It is compared with the listed count at the end, apart
    // from recordCount(), so a walk that stops early or visits a record twice fails even when the
    // reported count is right.
    std::uint32_t seen = 0;
    for (table.first(); !table.eof(); table.next()) {
        // Raised before the lookup, so the first record is number 1, as in the keys of rows.
        ++seen;
        const auto row = expected.rows.find(static_cast<int>(seen));
        // Most tables list just some records: of the 20 in CUSTOMER.DB, numbers 6 to 19 have no
        // row and are only counted.
        if (row == expected.rows.end()) {
            continue;
        }
        // Guards the index into the row below against a listing with a cell too few, and reports
        // one with a cell too many.
        ASSERT_EQ(row->second.size(), defs.size());
        for (int f = 0; f < table.fieldCount(); ++f) {
            const std::string& cell = row->second[static_cast<std::size_t>(f)];
            // CUSTOMER record 4 uses this: its number and its memo are compared and the eight
            // cells listed as "" are passed over.
            if (!cell.empty()) { // an empty cell is not checked
                expectCell(table.field(f), cell, static_cast<int>(seen));
            }
        }
    }
    EXPECT_EQ(seen, expected.records);
}

// The lambda names each test after its file alone, without the folder. GoogleTest needs the names
// to be unique within the suite, so two entries with the same file name would clash.
INSTANTIATE_TEST_SUITE_P(Fixtures, RealTables, ::testing::ValuesIn(realTables()),
                         [](const ::testing::TestParamInfo<RealTable>& param) {
                             std::string name = param.param.file;
                             for (char& c : name) {
                                 // GoogleTest accepts only letters, digits and underscores in such
                                 // names: "paradox-ascii.db" becomes "paradox_ascii_db". The cast
                                 // is needed because isalnum is undefined for a negative char.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// No format settings are given here, as neither asString, asFloat nor asBytes is checked against a
// display format. The lookup of "memo" finds the field listed as "Memo", so fieldByName must
// ignore case.
TEST(RealTableDetails, MemoTextAndGraphicPictureReadAsStored) {
    TTable table;
    table.setTableName(qb::testing::realTable("steinm_pxlib__TypSammlung", "TypSammlung.DB"));
    table.open();
    // Two steps from the first record lead to record 3, the one whose memo is listed with 40
    // bytes. The expected text has 40 characters, one byte each in code page 1252, but takes 41
    // bytes in UTF-8 because of the "ü".
    table.next();
    table.next();
    // Code page 1252 taken to UTF-8, cut by the stored length.
    EXPECT_EQ(table.fieldByName("memo").asString(), "Dies ist eine Memo im 'Fünften Datensat'");
    EXPECT_EQ(table.fieldByName("Währung").asFloat(), 13.002);

    TTable graphic;
    graphic.setTableName(
        qb::testing::realTable("leonhad_paradoxdriver__graphic240", "graphic240.db"));
    graphic.open();
    const std::string stored = graphic.fieldByName("Graph").asBytes();
    // The explicit length 8 is needed because the literal contains zero bytes, at the first of
    // which a plain C string would end. The check is fatal because substr(8) below throws on a
    // value shorter than the prefix.
    ASSERT_EQ(stored.compare(0, 8, std::string("\x01\x00\x00\x01\x6E\x4E\x00\x00", 8)), 0);
    // Hashes the picture without its prefix, 20086 - 8 = 20078 bytes, while the digest in the
    // listing covers the whole stored value.
    EXPECT_EQ(qb::testing::sha256(std::string_view(stored).substr(8)),
              "6266c028057e1c94e9b2c7ec5d4ee73cfd6f9345248fa3b8b75b0330a66cafcf");
    // The display text is a fixed label and not the stored bytes.
    EXPECT_EQ(graphic.fieldByName("Graph").displayText(), "(Graphic)");
}

// With no record to stand on, the fields must still be reachable and read as NULL, even though the
// table's only field is listed as required.
TEST(RealTableDetails, EmptyTableIsAtEndAtOnceWithNullFields) {
    TTable table;
    table.setTableName(
        qb::testing::realTable("leonhad_paradoxdriver__paradox-ascii", "paradox-ascii.db"));
    table.open();
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.field(0).isNull());
    EXPECT_EQ(table.field(0).displayText(), "");
    // Going to the first record of an empty table must leave it at its end and not fail.
    table.first();
    EXPECT_TRUE(table.eof());
}

} // namespace
} // namespace qb
