// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/Ascifile.h"

#include "exportfixtures.h"
#include "platform/core/errors.h"
#include "platform/core/formatsettings.h"
#include "platform/db/table.h"
#include "tableexport/exporterrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace qb::tableexport {
namespace {

using T = ParadoxType;
using V = ParadoxValue;
using qb::testing::crlfLines;
using qb::testing::readFile;

// A table in a temporary folder, read through a data source by a writer aimed at out.txt.
class Export : public ::testing::Test {
protected:
    // The table has no name yet. A test that calls Export() without makeTable() gets the error for
    // a missing table name.
    Export() : source_(&table_) {
        table_.setFormatSettings(&settings_);
        writer_.setDataSource(&source_);
        writer_.setFileName(outPath());
    }

    void makeTable(const std::vector<ParadoxColumn>& columns,
                   const std::vector<std::vector<ParadoxValue>>& rows) {
        qb::testing::writeTable(dir_.file("T.DB"), columns, rows);
        // Only names the table. It stays closed until the test opens it or Export() does, which
        // the tests of refused runs rely on.
        table_.setTableName(dir_.file("T.DB"));
    }

    // The example table: NOM (String 6), AGE (Integer), NOTE (Memo); Dupont, 42, a memo.
    void makeExampleTable() {
        makeTable({{"NOM", T::Alpha, 6}, {"AGE", T::Long}, {"NOTE", T::Memo, 5}},
                  {{qb::testing::ansiText("Dupont"), V::integer(42), V::text("any memo text")}});
    }

    std::string outPath() const { return dir_.file("out.txt"); }
    // Returns the raw bytes of the file, so line ends and encoding are compared exactly. It can be
    // called again in one test, after changing a setting, to compare the outputs.
    std::string exported() {
        writer_.Export();
        return readFile(outPath());
    }

    // The order of these members matters: the source points at the table and the writer at the
    // source, and destruction runs backwards, so the folder goes last, after everything that uses
    // files in it.
    qb::testing::TempDir dir_;
    // French settings give the decimal comma, the "F" after currency amounts, Vrai and Faux, and
    // day/month/year dates in the expected texts.
    FormatSettings settings_ = FormatSettings::french();
    TTable table_;
    TDataSource source_;
    TAsciiFile writer_;
};

TEST_F(Export, StartsWithTheDocumentedSettings) {
    // The fixture has already given writer_ a source and a file name, so the defaults have to be
    // read from a new object.
    const TAsciiFile fresh;
    EXPECT_EQ(fresh.fileType(), TFileType::CSV);
    EXPECT_TRUE(fresh.headers());
    EXPECT_EQ(fresh.fileName(), "");
    EXPECT_EQ(fresh.dataSource(), nullptr);
    EXPECT_FALSE(fresh.quoteAll());
    EXPECT_EQ(fresh.separator(), ",");
    EXPECT_EQ(fresh.conversion(), TConversion::None);
}

TEST_F(Export, WritesTheExampleAsASeparatedFile) {
    makeExampleTable();
    writer_.setSeparator(";");
    // The text is quoted and the number is not. The memo's content is not exported: a fixed text,
    // quoted like any text, takes its place.
    EXPECT_EQ(exported(), "NOM;AGE;NOTE\r\n\"Dupont\";42;\"Invalid Field\"\r\n");
    // The dataset stays open, past its last record.
    EXPECT_TRUE(table_.active());
    EXPECT_TRUE(table_.eof());
}

TEST_F(Export, WritesTheExampleAsAFixedWidthFile) {
    makeExampleTable();
    writer_.setFileType(TFileType::Fixed);
    writer_.setSeparator(";"); // no effect on fixed columns
    // No effect either: Dupont and 42 stay bare. The quote in the NOTE column belongs to the
    // placeholder text, which is cut at 10 characters. The columns are 6, 10 and 10 wide.
    writer_.setQuoteAll(true);
    EXPECT_EQ(exported(), crlfLines({"NOM          AGENOTE      ", //
                                     "Dupont        42\"Invalid F"}));
}

// One field of every kind the writer tells apart, with values, then all NULL.
class EveryGroup : public Export {
protected:
    void SetUp() override {
        // The Boolean of the second record is stored as false rather than NULL, which is why that
        // record shows "Faux" among its blank items.
        makeTable(
            {{"S", T::Alpha, 8},
             {"SH", T::Short},
             {"L", T::Long},
             {"N", T::Number},
             {"C", T::Currency},
             {"B", T::Bcd, 2},
             {"G", T::Logical},
             {"D", T::Date},
             {"TI", T::Time},
             {"TS", T::Timestamp},
             {"BY", T::Bytes, 4},
             {"M", T::Memo, 5},
             {"GR", T::Graphic, 0}},
            {{qb::testing::ansiText("a;b\"c"), V::integer(-12), V::integer(123456), V::number(1.5),
              V::number(-2.25), V::decimal("7.10"), V::logical(true), V::date(1996, 12, 25),
              V::time(8, 30, 5), V::timestamp(1996, 12, 25, 8, 30, 5), V::text("\x01\x02"),
              V::text("memo"), V::text("picture")},
             {V::null(), V::null(), V::null(), V::null(), V::null(), V::null(), V::logical(false),
              V::null(), V::null(), V::null(), V::null(), V::null(), V::null()}});
        // The decimal comma makes the default separator ambiguous here: 1.5 is written as 1,5.
        writer_.setSeparator(";");
    }
};

TEST_F(EveryGroup, QuotesTextsAlwaysAndNumbersOnlyWhenAskedTo) {
    // Bytes, memo and graphic fields give the same placeholder whether they hold a value or NULL,
    // so both records end with this text.
    const std::string largeObjects = "\"Invalid Field\";\"Invalid Field\";\"Invalid Field\"";
    // A value holding the separator or a quote is written as it is.
    EXPECT_EQ(exported(),
              crlfLines({"S;SH;L;N;C;B;G;D;TI;TS;BY;M;GR",
                         "\"a;b\"c\";-12;123456;1,5;-2,25 F;7,1;Vrai;\"25/12/1996\";\"08:30:05\";"
                         "\"25/12/1996 08:30:05\";" +
                             largeObjects,
                         "\"\";;;;;;Faux;\"\";\"\";\"\";" + largeObjects}));

    // Quoting everything reaches the labels too, and turns the empty item of a NULL number into a
    // pair of quotes.
    writer_.setQuoteAll(true);
    EXPECT_EQ(exported(),
              crlfLines({"\"S\";\"SH\";\"L\";\"N\";\"C\";\"B\";\"G\";\"D\";\"TI\";"
                         "\"TS\";\"BY\";\"M\";\"GR\"",
                         "\"a;b\"c\";\"-12\";\"123456\";\"1,5\";\"-2,25 F\";\"7,1\";"
                         "\"Vrai\";\"25/12/1996\";\"08:30:05\";"
                         "\"25/12/1996 08:30:05\";" +
                             largeObjects,
                         "\"\";\"\";\"\";\"\";\"\";\"\";\"Faux\";\"\";\"\";\"\";" + largeObjects}));
}

TEST_F(EveryGroup, FitsEveryValueToItsDefaultColumn) {
    writer_.setFileType(TFileType::Fixed);
    // Widths: 8, then 10 for every number, 4 for the Boolean, 10 for dates, times and large
    // objects. Text and dates to the left, numbers to the right; the timestamp keeps its
    // date only, large objects the start of their quoted text.
    EXPECT_EQ(exported(), crlfLines({"S               SH         L         N         C         B"
                                     "G   D         TI        TS        BY        M         GR    "
                                     "    ",
                                     "a;b\"c          -12    123456       1,5   -2,25 F       7,1"
                                     "Vrai25/12/199608:30:05  25/12/1996\"Invalid F\"Invalid F"
                                     "\"Invalid F",
                                     "                                                          "
                                     "Faux                              \"Invalid F\"Invalid F"
                                     "\"Invalid F"}));
}

TEST_F(Export, CutsLongValuesAndLabelsAndAppliesEachAlignment) {
    makeTable(
        {{"LONGNAME", T::Alpha, 3},
         {"C", T::Alpha, 8},
         {"R", T::Alpha, 2},
         {"Z", T::Short},
         {"N", T::Number},
         {"TS", T::Timestamp}},
        {{qb::testing::ansiText("abc"), qb::testing::ansiText("mid"), qb::testing::ansiText("r"),
          V::integer(5), V::number(3.14159265358979), V::timestamp(1996, 12, 25, 8, 30, 5)}});
    // Opened before the run so that the field settings below apply to the open table. The expected
    // lines show that Export() keeps them.
    table_.open();
    table_.field(1).setAlignment(taCenter);       // 5 blanks: 2 before, 3 after
    table_.field(2).setAlignment(taRightJustify); // a text field set to the right
    table_.field(3).setDisplayWidth(0);           // an empty column
    writer_.setFileType(TFileType::Fixed);
    // The label "C" has 7 blanks to share in its 8 characters: 3 before, 4 after. A value too long
    // for its column loses its end even when it is aligned to the right: 3,14159265358979 becomes
    // 3,14159265, and the timestamp keeps 25/12/1996.
    EXPECT_EQ(exported(), crlfLines({"LON   C     R         NTS        ",
                                     "abc  mid    r3,1415926525/12/1996"}));
}

TEST_F(Export, CountsCharactersNotBytesInColumns) {
    makeTable({{"NOM", T::Alpha, 5}, {"VILLE", T::Alpha, 3}},
              {{qb::testing::ansiText("Été"), qb::testing::ansiText("Nîmes")}});
    writer_.setFileType(TFileType::Fixed);
    writer_.setHeaders(false);
    // "Été" is 3 characters but 5 bytes in UTF-8. Counted in bytes it would fill its column of 5
    // and get no padding; counted in characters it gets two blanks. "Nîm" is likewise 3 characters
    // in 4 bytes.
    EXPECT_EQ(exported(), "Été  Nîm\r\n");
}

TEST_F(Export, EmptyTableGivesTheHeaderLineOrNothing) {
    makeTable({{"NOM", T::Alpha, 6}, {"AGE", T::Long}}, {});
    EXPECT_EQ(exported(), "NOM,AGE\r\n");
    writer_.setHeaders(false);
    // readFile() throws when there is no file, so the empty string also proves that a file of zero
    // bytes was written.
    EXPECT_EQ(exported(), "");
    writer_.setFileType(TFileType::Fixed);
    EXPECT_EQ(exported(), "");
}

TEST_F(Export, InvisibleFieldsGiveNeitherItemNorSeparator) {
    makeTable({{"A", T::Alpha, 2}, {"B", T::Long}, {"C", T::Alpha, 2}},
              {{qb::testing::ansiText("x"), V::integer(1), qb::testing::ansiText("y")},
               {qb::testing::ansiText("z"), V::integer(2), qb::testing::ansiText("w")}});
    table_.open();
    table_.field(1).setVisible(false);
    // The hidden field is the middle one, so a separator left behind would show as two commas in a
    // row.
    EXPECT_EQ(exported(), crlfLines({"A,C", "\"x\",\"y\"", "\"z\",\"w\""}));

    table_.field(0).setVisible(false);
    table_.field(2).setVisible(false);
    // With no visible field each line is still written, empty: one for the labels and two for the
    // records.
    EXPECT_EQ(exported(), "\r\n\r\n\r\n");
    writer_.setFileType(TFileType::Fixed);
    EXPECT_EQ(exported(), "\r\n\r\n\r\n");
}

TEST_F(Export, WritesASetLabelInPlaceOfTheFieldName) {
    makeTable({{"NOM", T::Alpha, 6}}, {{qb::testing::ansiText("Dupont")}});
    table_.open();
    table_.field(0).setDisplayLabel("Nom du client");
    EXPECT_EQ(exported(), "Nom du client\r\n\"Dupont\"\r\n");
    writer_.setFileType(TFileType::Fixed);
    // The label does not widen the column. "Nom du client" is cut to the 6 characters of the
    // field.
    EXPECT_EQ(exported(), "Nom du\r\nDupont\r\n");
}

// Texts in code page 1252; OEM is code page 850 (É 0x90, é 0x82).
class Conversion : public Export {
protected:
    void SetUp() override {
        // The field name and the texts are given as stored bytes. In "caf\x82" the last byte is
        // "é" in the OEM page but "‚" in the ANSI page, so the two conversions and the plain run
        // each show it differently.
        makeTable({{"PR\xC9NOM", T::Alpha, 5}, {"N", T::Short}},
                  {{qb::testing::ansiText("Été"), V::integer(7)}, {V::text("caf\x82"), V::null()}});
        // One character but two bytes in UTF-8. It passes the check for a single separator, and
        // its bytes would change if a conversion were applied to it.
        writer_.setSeparator("§");
    }
};

TEST_F(Conversion, AnsiToOemConvertsItemsAndLabelsButNeverSeparatorsOrLineEnds) {
    writer_.setConversion(TConversion::Ansi2Oem);
    // The second record holds DOS text read as ANSI: "caf‚", whose "‚" has no place in 850.
    EXPECT_EQ(exported(), "PR\x90NOM§N\r\n\"\x90t\x82\"§7\r\n\"caf?\"§\r\n");
    writer_.setFileType(TFileType::Fixed);
    // Columns of 5 and 10 characters: PRÉNOM loses its last letter, and "caf?" gets one blank
    // before the 10 of the empty number.
    EXPECT_EQ(exported(), "PR\x90NO         N\r\n\x90t\x82           7\r\ncaf?           \r\n");
}

TEST_F(Conversion, OemToAnsiRepairsTextTypedUnderDos) {
    writer_.setConversion(TConversion::Oem2Ansi);
    writer_.setQuoteAll(true);
    // ANSI "É" (0xC9) read as OEM is a box-drawing corner, which ANSI lacks: "?". "Ét" reads
    // "?t", and 0xE9 ("é") is OEM "Ú".
    EXPECT_EQ(exported(), "\"PR?NOM\"§\"N\"\r\n\"?tÚ\"§\"7\"\r\n\"café\"§\"\"\r\n");
}

TEST_F(Conversion, NoConversionKeepsTheTextsAsShown) {
    // Without a conversion the output is UTF-8, and the DOS byte shows as the "‚" that the ANSI
    // page gives it.
    EXPECT_EQ(exported(), "PRÉNOM§N\r\n\"Été\"§7\r\n\"caf‚\"§\r\n");
}

TEST_F(Export, ASecondRunReplacesTheFirstFile) {
    makeExampleTable();
    // Far longer than the new output, so a file that was overwritten without being cut would keep
    // a tail of "x".
    qb::testing::writeFile(outPath(), std::string(5000, 'x'));
    const std::string first = exported();
    EXPECT_EQ(first, "NOM,AGE,NOTE\r\n\"Dupont\",42,\"Invalid Field\"\r\n");
    // The first run left the table open past its last record, so an equal second file also shows
    // that a run starts again from the first record.
    EXPECT_EQ(exported(), first);
}

TEST_F(Export, WritesLargeTablesWhole) {
    // Far more than one buffer of output, so that the buffered writes are checked too.
    std::vector<std::vector<ParadoxValue>> rows;
    std::string expected = "N,T\r\n";
    for (int i = 0; i < 20000; ++i) {
        rows.push_back({V::integer(i), qb::testing::ansiText("ligne é")});
        // Each line is the digits of i plus 13 bytes, "é" counting for two. The whole file comes
        // to 348,895 bytes.
        expected += std::to_string(i) + ",\"ligne é\"\r\n";
    }
    makeTable({{"N", T::Long}, {"T", T::Alpha, 10}}, rows);
    EXPECT_EQ(exported(), expected);
}

// Failures: the error of the layer that failed, and nothing touched that should not be.

TEST_F(Export, ATableThatCannotBeOpenedLeavesTheOutputFileAsItWas) {
    // The content works as a marker: it is read back after both failures, the missing name and the
    // file that is no table.
    qb::testing::writeFile(outPath(), "keep");
    try {
        writer_.Export(); // no table name
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Propriété TableName manquante");
    }
    // Long enough to be read as a file, but its bytes do not form a table, so the error comes from
    // opening it and not from a missing file.
    qb::testing::writeFile(dir_.file("NOTATABLE.DB"), std::string(3000, 'z'));
    table_.setTableName(dir_.file("NOTATABLE.DB"));
    EXPECT_THROW(writer_.Export(), EDatabaseError);
    EXPECT_EQ(readFile(outPath()), "keep");
}

TEST_F(Export, AnOutputFileThatCannotBeCreatedRaisesAnInputOutputError) {
    makeExampleTable();
    // A folder that does not exist: the path is not found, as DOS said.
    writer_.setFileName(dir_.file("missing/out.txt"));
    try {
        writer_.Export();
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_STREQ(error.what(), "Chemin non trouvé");
    }

    // The mask left in the name edit names no file: it is refused, not created.
    writer_.setFileName(dir_.file("*.txt"));
    try {
        writer_.Export();
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), invalidNameCode);
        EXPECT_EQ(error.what(), "Nom de fichier incorrect : " + dir_.file("*.txt"));
    }
    // On Linux "*" is legal in a file name, so the system itself would have created this file.
    EXPECT_FALSE(qb::testing::fileExists(dir_.file("*.txt")));
}

TEST_F(Export, AFullDiskStopsTheRun) {
    makeExampleTable();
    // A Linux device that opens normally and fails every write for lack of space. The error
    // therefore comes from writing the output, not from creating it.
    writer_.setFileName("/dev/full");
    try {
        writer_.Export();
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 101);
        EXPECT_STREQ(error.what(), "Disque plein");
    }
}

TEST_F(Export, RefusesToReplaceTheFilesOfTheTableItReads) {
    // The memo is longer than the one byte its field holds, so the writer also makes CLIENTS.MB,
    // the second file to protect.
    qb::testing::writeTable(
        dir_.file("CLIENTS.DB"), {{"NOM", T::Alpha, 6}, {"NOTE", T::Memo, 1}},
        {{qb::testing::ansiText("Dupont"), V::text("a memo longer than its leader")}});
    table_.setTableName(dir_.file("CLIENTS.DB"));
    const std::string table = readFile(dir_.file("CLIENTS.DB"));
    const std::string memos = readFile(dir_.file("CLIENTS.MB"));
    // A hard link gives the same file a name unrelated to the table, which comparing paths would
    // not notice. If linking failed, LIEN.TXT would be an ordinary new file and its case would be
    // meaningless, hence ASSERT.
    ASSERT_EQ(::link(dir_.file("CLIENTS.DB").c_str(), dir_.file("LIEN.TXT").c_str()), 0);
    for (const char* name : {"CLIENTS.DB", "CLIENTS.MB", "LIEN.TXT"}) {
        writer_.setFileName(dir_.file(name));
        try {
            writer_.Export();
            ADD_FAILURE() << name << ": no error";
        } catch (const EExportError& error) {
            EXPECT_EQ(error.what(), formatMessage(messages::tableFile, {dir_.file(name)}));
        }
        // Each name is tried from a closed table, whatever state the refused run left it in.
        table_.close();
    }
    EXPECT_EQ(readFile(dir_.file("CLIENTS.DB")), table);
    EXPECT_EQ(readFile(dir_.file("CLIENTS.MB")), memos);

    // A text file of the same name is no file of the table.
    writer_.setFileName(dir_.file("CLIENTS.TXT"));
    writer_.Export();
    EXPECT_EQ(readFile(dir_.file("CLIENTS.TXT")), "NOM,NOTE\r\n\"Dupont\",\"Invalid Field\"\r\n");
}

TEST_F(Export, RefusesARunItCannotStartBeforeTouchingAnything) {
    makeExampleTable();
    qb::testing::writeFile(outPath(), "keep");
    // One way of spoiling a valid writer: a name for failure messages, the change to make and the
    // error expected from it.
    struct Case {
        const char* what;
        std::function<void(TAsciiFile&)> set;
        std::string_view message;
    };
    TDataSource empty;
    // Each case breaks one setting only. The last separator is two bytes long, a UTF-8 lead byte
    // followed by one that cannot continue it, so it is not a character at all.
    const std::vector<Case> cases = {
        {"no data source", [](TAsciiFile& w) { w.setDataSource(nullptr); },
         messages::missingDataSource},
        {"no dataset", [&](TAsciiFile& w) { w.setDataSource(&empty); },
         messages::missingDataSource},
        {"no file name", [](TAsciiFile& w) { w.setFileName(""); }, messages::missingFileName},
        {"no separator", [](TAsciiFile& w) { w.setSeparator(""); }, messages::badSeparator},
        {"two separators", [](TAsciiFile& w) { w.setSeparator(";;"); }, messages::badSeparator},
        {"a broken character", [](TAsciiFile& w) { w.setSeparator("\xC3("); },
         messages::badSeparator},
    };
    for (const Case& c : cases) {
        // A new writer for each case, made valid first, so that no earlier change can cause the
        // error.
        TAsciiFile writer;
        writer.setDataSource(&source_);
        writer.setFileName(outPath());
        c.set(writer);
        try {
            writer.Export();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EExportError& error) {
            EXPECT_EQ(error.what(), std::string(c.message)) << c.what;
        }
        // The settings are checked before the table is opened, so a refused run leaves it closed.
        EXPECT_FALSE(table_.active()) << c.what;
    }
    EXPECT_EQ(readFile(outPath()), "keep");

    // A fixed-width file has no separator to check.
    writer_.setFileType(TFileType::Fixed);
    // The same empty separator was refused above for a separated file.
    writer_.setSeparator("");
    EXPECT_NO_THROW(writer_.Export());
}

} // namespace
} // namespace qb::tableexport
