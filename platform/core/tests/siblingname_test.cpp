// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "platform/core/siblingname.h"
#include "platform/core/uniquefd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace qb {
namespace {

using qb::testing::TempDir;
namespace fs = std::filesystem;

// Checks how siblingName turns a computed file name into the entry that is really on disk. Each
// row lists the entries to create, the name asked for and the name expected back. The first test
// runs the rows, with an exception as the expected outcome where several entries fit equally well.
// The second covers folders, links, names that can't be looked up and relative names.
struct Case {
    std::vector<const char*> onDisk;
    const char* computed;
    const char* meant; // nullptr: refused as ambiguous
};

TEST(SiblingName, AnEntryDifferingOnlyInTheCaseOfTheExtensionIsTheOneMeant) {
    const Case cases[] = {
        {{}, "Form1.DFM", "Form1.DFM"},
        {{"Form1.dfm"}, "Form1.DFM", "Form1.dfm"},
        {{"Form1.DFM"}, "Form1.DFM", "Form1.DFM"},
        {{"Form1.DFM", "Form1.dfm", "Form1.Dfm"}, "Form1.DFM", "Form1.DFM"}, // exact wins
        {{"Form1.dfm", "Form1.Dfm"}, "Form1.DFM", nullptr},
        {{"form1.dfm", "FORM1.DFM"}, "Form1.DFM", "Form1.DFM"}, // the base keeps its case
        {{"Form1.dfmx", "Form1.df", "Form1.dfm.bak", "Form1dfm"}, "Form1.DFM", "Form1.DFM"},
        {{"a.b.txt", "a.B.TXT"}, "a.b.TXT", "a.b.txt"},  // the last full stop
        {{".hidden.txt"}, ".hidden.TXT", ".hidden.txt"}, // hidden names too
        {{"x.TXÉ"}, "x.txÉ", "x.TXÉ"},
        {{"x.txé"}, "x.txÉ", "x.txÉ"}, // only ASCII folds
        {{"APP.BMP"}, "APP.bmp", "APP.BMP"},
        {{"APPBMP"}, "APPbmp", "APPbmp"}, // no extension, nothing to fold
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps the entries of earlier rows from counting as candidates.
        TempDir dir;
        for (const char* name : c.onDisk) {
            dir.write(name, name);
        }
        if (c.meant) {
            EXPECT_EQ(siblingName(dir / c.computed), dir / c.meant) << c.computed;
            continue;
        }
        try {
            siblingName(dir / c.computed);
            ADD_FAILURE() << c.computed << ": no error";
        } catch (const EAmbiguousFileError& error) {
            // The candidates are listed in byte order, not in the order they were created: "D"
            // (0x44) comes before "d" (0x64).
            EXPECT_EQ(std::string(error.what()), "Plusieurs fichiers peuvent être " +
                                                     (dir / c.computed) +
                                                     " : Form1.Dfm, Form1.dfm");
        }
    }
}

TEST(SiblingName, EntriesOfEveryKindCountAndAnUnlistedFolderHasNone) {
    TempDir dir;
    dir.mkdir("SUB.dfm");
    // The link's target doesn't exist, so a lookup that followed links would miss this entry.
    ASSERT_EQ(::symlink("nowhere", dir.file("LOST.txt").c_str()), 0);
    EXPECT_EQ(siblingName(dir / "SUB.DFM"), dir / "SUB.dfm");
    EXPECT_EQ(siblingName(dir / "LOST.TXT"), dir / "LOST.txt");
    EXPECT_EQ(siblingName(dir / "MISSING/A.TXT"), dir / "MISSING/A.TXT");
    // After the final slash there is no name left to match, so the path comes back unchanged.
    EXPECT_EQ(siblingName(dir / "SUB.dfm/"), dir / "SUB.dfm/");
    EXPECT_EQ(siblingName("/"), "/");

    // A relative name is looked up in the working folder.
    dir.write("Rel.txt", "");
    // The working folder belongs to the whole process. This descriptor lets fchdir go back to it
    // before the result is checked.
    const UniqueFd here(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(here.valid());
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const std::string relative = siblingName("Rel.TXT");
    ASSERT_EQ(::fchdir(here.get()), 0);
    EXPECT_EQ(relative, "Rel.txt");
}

} // namespace
} // namespace qb
