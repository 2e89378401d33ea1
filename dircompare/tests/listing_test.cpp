// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/listing.h"

#include "comparisonfolder.h"
#include "dircompare/comparisongrid.h"
#include "dircompare/matching.h"
#include "platform/core/dosstamp.h"
#include "platform/core/errors.h"
#include "testsupport/recordingcanvas.h"
#include "testsupport/smalldisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

namespace qb::dircompare {
namespace {

using qb::testing::readFile;
using testing::ComparisonFolder;
using testing::RecordingCanvas;

// Checks how a comparison is turned into lines of text, written to a file and printed on pages.
// The fixture pairs entries made in memory into four rows: an older source beside a newer target,
// two files of equal time, and one file alone on each side. The text and print tests compare their
// output with these rows, printing through a device onto a canvas that records each draw. Only the
// tests of the listing file touch the disk.
const std::int32_t older = packDosStamp({1995, 3, 7, 14, 4, 0});
const std::int32_t newer = packDosStamp({1995, 3, 7, 14, 5, 0});
// A missing side is 44 blanks wide, while the left caption is padded to 45, so the header's tab
// stands one character further right than the tabs of the rows.
const std::string blankColumn(44, ' ');

class ListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.addAll({oldSource, sameSource, onlySource});
        target.addAll({newTarget, sameTarget, onlyTarget});
        matchInto(MatchMode::AllFiles, source, target, grid);
        markAll(grid); // marks are never printed
    }

    // The sizes 1 to 6 differ, so every entry gives a line of its own and a swapped side or row
    // would show.
    const Entry oldSource = makeEntry("a.pas", 1, older);
    const Entry newTarget = makeEntry("a.pas", 2, newer);
    const Entry sameSource = makeEntry("b.pas", 3, older);
    const Entry sameTarget = makeEntry("b.pas", 4, older);
    const Entry onlySource = makeEntry("c.pas", 5, newer);
    const Entry onlyTarget = makeEntry("d.pas", 6, newer);
    EntryList source;
    EntryList target;
    Comparison grid;
    const std::string sourceCaption = "/home/jo/src/*.*";
    const std::string targetCaption = "/mnt/backup/src/*.*";
};

TEST_F(ListingTest, TheTextListingShowsTheGridWithBlankColumnsForMissingSides) {
    // The source caption has 16 characters, so 29 spaces follow it before the tab.
    const std::vector<std::string> expected = {
        sourceCaption + std::string(45 - sourceCaption.size(), ' ') + "\t" + targetCaption,
        "",
        oldSource.line() + "\t" + newTarget.line(),
        sameSource.line() + "\t" + sameTarget.line(),
        onlySource.line() + "\t" + blankColumn,
        blankColumn + "\t" + onlyTarget.line(),
    };
    EXPECT_EQ(listingLines(grid, sourceCaption, targetCaption), expected);
}

TEST(ListingHeader, ACaptionOfUpTo44CharactersIsPaddedTo45) {
    struct Case {
        std::string caption;
        std::size_t spaces;
    };
    // The last caption has 42 letters and two accented ones of two bytes each: 46 bytes but 44
    // characters. It gets one space, where counting bytes would give none.
    const Case cases[] = {
        {"", 45},
        {std::string(10, 'a'), 35},
        {std::string(44, 'a'), 1},
        {std::string(45, 'a'), 0},
        {std::string(50, 'a'), 0},
        // Characters are counted, not bytes.
        {std::string(42, 'a') + "\xC3\xA9\xC3\xA9", 1},
    };
    const Comparison empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::vector<std::string> lines = listingLines(empty, c.caption, "/t/*.*");
        EXPECT_EQ(lines[0], c.caption + std::string(c.spaces, ' ') + "\t/t/*.*");
    }
}

TEST(ListingLines, AnEmptyGridGivesTheHeaderAnEmptyLineAndTwoBlankColumns) {
    const Comparison empty;
    // An empty grid is still listed with one row, blank on both sides, so the result has three
    // lines.
    EXPECT_EQ(listingLines(empty, "", ""),
              (std::vector<std::string>{std::string(45, ' ') + "\t", "",
                                        blankColumn + "\t" + blankColumn}));
}

TEST(ListingFile, EndsEveryLineWithCrLfAndReplacesTheFile) {
    ComparisonFolder dir;
    const std::string path = dir / "listing.txt";
    // The temporary stream closes at the end of this statement, so the 1000 bytes are on disk
    // before the listing is written. The new content is only 20 bytes, and any old remainder would
    // show.
    std::ofstream(path) << std::string(1000, 'z');
    writeListingFile(path, {"first\tline", "", "last"});
    EXPECT_EQ(readFile(path), "first\tline\r\n\r\nlast\r\n");
}

TEST(ListingFile, FailuresAreInputOutputErrors) {
    ComparisonFolder dir;
    struct Case {
        std::string path;
        int code;
        const char* message;
    };
    // /dev/full can be opened but refuses writes for lack of space, which is reported as 101. The
    // other two keep the system's number: 2 for a missing folder, and `EISDIR`, which is 21 on
    // Linux, for a folder.
    const Case cases[] = {
        {"/dev/full", 101, "Disque plein"},
        {dir / "missing/listing.txt", 2, "Fichier non trouvé"},
        {dir.path(), EISDIR, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            writeListingFile(c.path, {std::string(100'000, 'x')});
            ADD_FAILURE() << "EInOutError expected";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), c.code);
            if (c.message != nullptr) {
                EXPECT_STREQ(e.what(), c.message);
            } else {
                EXPECT_EQ(std::string(e.what()),
                          "Erreur E/S 21 : " + c.path + " est un répertoire");
            }
        }
    }
}

TEST(ListingFile, AHardLinkedListingOnAFullDiskStaysAsItWas) {
    qb::testing::SmallDisk disk;
    if (!disk.active()) {
        GTEST_SKIP() << disk.reason();
    }
    const std::string path = disk.file("listing.txt");
    qb::testing::writeFile(path, "old listing\r\n");
    // A second name on the listing: renaming a new file over it would leave copy.txt with the old
    // content.
    std::filesystem::create_hard_link(path, disk.file("copy.txt"));
    const std::vector<std::string> lines(2000, std::string(60, 'x'));
    // Each line takes 60 characters plus CR and LF, so 2000 lines need 124000 bytes. The 13 equals
    // the length of the old listing with its line end.
    disk.leaveRoomForOneCopy(lines.size() * 62, 13);
    try {
        writeListingFile(path, lines);
        ADD_FAILURE() << "a listing larger than the room left was written";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disque plein");
    }
    EXPECT_EQ(readFile(path), "old listing\r\n");
    // No extra file may be left behind by the failed write.
    EXPECT_EQ(disk.names(), (std::set<std::string>{"copy.txt", "listing.txt"}));
}

TEST_F(ListingTest, OnPaperTheOlderFileOfAPairIsBoldItalic) {
    RecordingCanvas canvas;
    TextDevice device(canvas);
    printListing(device, grid, sourceCaption, targetCaption, {"Mono", 12, true, false});

    struct Expected {
        int x;
        int y;
        std::string text;
        bool italic;
    };
    // Tab stops every 80 units: the source at 80, the target at the first stop after the
    // 45 or 44 characters of the left column.
    const std::vector<Expected> expected = {
        {80, 0, sourceCaption + std::string(45 - sourceCaption.size(), ' '), false},
        {560, 0, targetCaption, false},
        {80, 40, oldSource.line(), true},
        {560, 40, newTarget.line(), false},
        {80, 60, sameSource.line(), false},
        {560, 60, sameTarget.line(), false},
        {80, 80, onlySource.line(), false},
        {560, 80, blankColumn, false},
        {80, 100, blankColumn, false},
        {560, 100, onlyTarget.line(), false},
    };
    // Header and four rows give two draws each, ten in all. The empty line draws nothing but takes
    // its 20 units, so the rows start at 40. Stopping here on a wrong count keeps the loop inside
    // the recorded draws.
    ASSERT_EQ(canvas.drawn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordingCanvas::Drawn& drawn = canvas.drawn[i];
        EXPECT_EQ(drawn.x, expected[i].x);
        EXPECT_EQ(drawn.y, expected[i].y);
        EXPECT_EQ(drawn.text, expected[i].text);
        // The font comes out at size 9 although 12 was passed in, while the name and bold are
        // kept. Italic is added only for the older file of a pair, not for equal times or a file
        // alone.
        EXPECT_EQ(drawn.font, (TextFont{"Mono", 9, true, expected[i].italic}));
    }
}

TEST(PrintListing, RunsOnToFurtherPages) {
    EntryList source;
    std::vector<Entry> entries;
    for (int i = 0; i < 30; ++i) {
        // Starting at 100 keeps all numbers at three digits, so order by name and order of
        // creation agree.
        entries.push_back(makeEntry("file" + std::to_string(100 + i) + ".pas", 1, older));
    }
    source.addAll(entries);
    Comparison grid;
    matchInto(MatchMode::AllFiles, source, EntryList(), grid);

    RecordingCanvas canvas;
    TextDevice device(canvas);
    printListing(device, grid, "/a/*.*", "", {"Mono", 12, true, false});

    // 20 lines a page: the header, the empty line and 18 rows on the first page.
    ASSERT_EQ(canvas.drawn.size(), 2u + 2u * 30u - 1u) << "an empty target caption draws nothing";
    // The header is draw 0 and each row adds two, so row 17 starts at draw 35.
    const auto rowDraw = [&](int row) { return canvas.drawn[1 + 2 * row]; };
    EXPECT_EQ(rowDraw(17).page, 1);
    // Row 17 is the twentieth line of the page: 19 lines of 20 units above it put it at 380. Row
    // 18 opens page 2 at 0, with no header repeated.
    EXPECT_EQ(rowDraw(17).y, 380);
    EXPECT_EQ(rowDraw(18).page, 2);
    EXPECT_EQ(rowDraw(18).y, 0);
    EXPECT_EQ(rowDraw(18).text, source[18].line());
    EXPECT_EQ(canvas.page, 2);
}

} // namespace
} // namespace qb::dircompare
