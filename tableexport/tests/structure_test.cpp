// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/Ascifile.h"

#include "exportfixtures.h"
#include "platform/core/errors.h"
#include "platform/db/table.h"

#include <gtest/gtest.h>

namespace qb::tableexport {
namespace {

using T = ParadoxType;
using V = ParadoxValue;
using qb::testing::crlfLines;
using qb::testing::readFile;

// The columns are 4, 30, 10, 5 and 7 characters wide, 56 in all, each title set to the right.
const std::string headerLine = " Num                          Name      Type Size   Req.";

// Lists the structure of one table into a file of the temporary folder. The return code, the bytes
// written and the open or closed state of table_ are checked separately, because each failure
// leaves its own combination of the three.
class Structure : public ::testing::Test {
protected:
    // source_ keeps the address of table_, so table_ must be declared before it and thus be
    // destroyed after it.
    Structure() : source_(&table_) {}

    // The table has no rows, since a listing needs just the columns. It is named but not opened:
    // ExportStructure opens it.
    void makeTable(const std::vector<ParadoxColumn>& columns) {
        qb::testing::writeTable(dir_.file("T.DB"), columns, {});
        table_.setTableName(dir_.file("T.DB"));
    }

    std::string outPath() const { return dir_.file("structure.txt"); }
    int list() { return ExportStructure(outPath(), source_); }

    qb::testing::TempDir dir_;
    TTable table_;
    TDataSource source_;
};

TEST_F(Structure, WritesTheExampleListing) {
    makeTable({{"NOM", T::Alpha, 20, true}, {"AGE", T::Long}});
    ASSERT_EQ(list(), structureWritten);
    EXPECT_EQ(headerLine.size(), 56u);
    // "NOM" has 27 blanks before it to fill 30, and the X of a required column ends the 7 of the
    // last one: 4 + 30 + 10 + 5 + 7 = 56.
    const std::string required = "   1                           NOM    String   20      X";
    // Without the required mark the line stops after the size, at 4 + 30 + 10 + 5 = 49, with no
    // blanks to fill it up.
    const std::string optional = "   2                           AGE   Integer    0";
    EXPECT_EQ(required.size(), 56u);
    EXPECT_EQ(optional.size(), 49u);
    EXPECT_EQ(readFile(outPath()), crlfLines({headerLine, "", required, optional}));
    EXPECT_FALSE(table_.active());
}

TEST_F(Structure, PrintsSizesByTypeAndLetsLongNamesPushTheLine) {
    // One character more than the 30 of the name column. Names are not cut, so the rest of that
    // line moves right by one and it has 57 characters.
    const std::string longName(31, 'N');
    // The last name is given in code page 1252, where \xC9 is É. Its literal is split because the
    // E that follows would otherwise be read as another hexadecimal digit.
    makeTable({{longName, T::Alpha, 255, true},
               {"MEMO", T::Memo, 40},
               {"JOUR", T::Date},
               {"MONTANT", T::Bcd, 2},
               {"DONN\xC9"
                "ES",
                T::Bytes, 16}});
    ASSERT_EQ(list(), structureWritten);
    EXPECT_EQ(readFile(outPath()),
              crlfLines({headerLine, "", "   1" + longName + "    String  255      X",
                         "   2                          MEMO      Memo   40",
                         "   3                          JOUR      Date    0",
                         "   4                       MONTANT       BCD    2",
                         "   5                       DONNÉES     Bytes   16"}));
}

TEST_F(Structure, ListsARealTableByItsKnownStructure) {
    table_.setTableName(qb::testing::realTable("steinm_pxlib__TypSammlung", "TypSammlung.DB"));
    ASSERT_EQ(list(), structureWritten);
    // Names are padded by characters, not bytes: "Währung" counts as 7 and gets 23 blanks.
    EXPECT_EQ(readFile(outPath()),
              crlfLines({headerLine, "", "   1                         Alpha    String   30",
                         "   2                     Numerisch     Float    0",
                         "   3                       Währung  Currency    0",
                         "   4                  Integer kurz  Smallint    0",
                         "   5                  Integer lang   Integer    0",
                         "   6                           BCD       BCD    6",
                         "   7                         Datum      Date    0",
                         "   8                          Zeit      Time    0",
                         "   9                    Datum/Zeit  DateTime    0",
                         "  10                          Memo      Memo    1",
                         "  11                       Logisch   Boolean    0",
                         "  12                        Zähler   Integer    0",
                         "  13                         Binär      Blob    0",
                         "  14                         Bytes     Bytes  255"}));
}

TEST_F(Structure, ReturnsItsCodeForEachFailure) {
    makeTable({{"NOM", T::Alpha, 20}});

    // No file name: nothing done, the table not opened.
    EXPECT_EQ(ExportStructure("", source_), structureNoFileName);
    EXPECT_FALSE(table_.active());

    // The file cannot be created: the table is not touched, open or closed.
    for (const std::string& name : {dir_.file("missing/s.txt"), dir_.file("*.txt")}) {
        // Linux itself would allow "*" in a file name; the refusal comes from the export. Both
        // names fail before the table is opened.
        EXPECT_EQ(ExportStructure(name, source_), structureCannotCreate) << name;
        EXPECT_FALSE(table_.active()) << name;
    }
    // The same failure with an open table: it must stay open, because the listing closes the table
    // only once the file has been created.
    table_.open();
    EXPECT_EQ(ExportStructure(dir_.file("missing/s.txt"), source_), structureCannotCreate);
    EXPECT_TRUE(table_.active());
    EXPECT_FALSE(qb::testing::fileExists(dir_.file("*.txt")));

    // The table cannot be opened: the header and the empty line only.
    for (const std::string& table : {std::string(), dir_.file("NONE.DB")}) {
        // The table is still open from the check above on the first pass, so it is closed before
        // its name changes.
        table_.close();
        table_.setTableName(table);
        EXPECT_EQ(list(), structureCannotOpenTable) << table;
        EXPECT_EQ(readFile(outPath()), crlfLines({headerLine, ""}));
    }
    // A source with no table attached gives the same code as a table that cannot be opened.
    TDataSource noDataset;
    EXPECT_EQ(ExportStructure(outPath(), noDataset), structureCannotOpenTable);
}

TEST_F(Structure, ClosesTheTableAndReplacesThePreviousListing) {
    makeTable({{"NOM", T::Alpha, 20}});
    // Longer than the new listing, so that leftover bytes would be seen.
    qb::testing::writeFile(outPath(), std::string(1000, 'x'));
    table_.open();
    ASSERT_EQ(list(), structureWritten);
    EXPECT_FALSE(table_.active());
    const std::string first = readFile(outPath());
    EXPECT_EQ(first,
              crlfLines({headerLine, "", "   1                           NOM    String   20"}));
    // The second run starts with the closed table that the first one left and must open it again
    // by itself.
    ASSERT_EQ(list(), structureWritten);
    EXPECT_EQ(readFile(outPath()), first);
}

TEST_F(Structure, LeavesTheTableWhenTheListingWouldReplaceIt) {
    makeTable({{"NOM", T::Alpha, 20}});
    // Read beforehand, since the return code alone would not show whether the table's bytes were
    // touched.
    const std::string before = readFile(dir_.file("T.DB"));
    EXPECT_EQ(ExportStructure(dir_.file("T.DB"), source_), structureCannotCreate);
    EXPECT_EQ(readFile(dir_.file("T.DB")), before);
    EXPECT_FALSE(table_.active());
}

TEST_F(Structure, RaisesAWriteFailureAndStillClosesTheTable) {
    makeTable({{"NOM", T::Alpha, 20}});
    try {
        // /dev/full can be opened, but writing to it fails with "no space left". The failure thus
        // comes after the file is open, and is raised as an exception instead of returned as a
        // code.
        ExportStructure("/dev/full", source_);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), "Disque plein");
    }
    // The table is closed even when the exception leaves ExportStructure.
    EXPECT_FALSE(table_.active());
}

} // namespace
} // namespace qb::tableexport
