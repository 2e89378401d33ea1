// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixtures.h"

#include "formconv/wizard/wizardconversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::formconv::wizard {
namespace {

using testing::readFile;
using testing::sampleForm;
using testing::sampleText;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

// Replaced names go through siblingName(), which looks at the disk, so the expected values hold
// while /f and /f.d have no MAIN file whose extension differs only in case.
TEST(SourcePath, KeepsANameWithTheSourceExtensionInAnyCaseAndReplacesAnyOther) {
    struct Case {
        const char* given;
        Direction direction;
        const char* source;
    };
    // The extension is compared whole, so ".DFMX" is replaced although it starts with ".DFM". In
    // "/f.d/MAIN" the last full stop (index 2) comes before the last slash (index 4): the name
    // counts as having no extension, and ".DFM" is added without touching the directory.
    const Case cases[] = {
        {"/f/MAIN.DFM", Direction::FormToText, "/f/MAIN.DFM"},
        {"/f/main.dfm", Direction::FormToText, "/f/main.dfm"},
        {"/f/Main.Dfm", Direction::FormToText, "/f/Main.Dfm"},
        {"/f/MAIN.TXT", Direction::FormToText, "/f/MAIN.DFM"},
        {"/f/MAIN", Direction::FormToText, "/f/MAIN.DFM"},
        {"/f.d/MAIN", Direction::FormToText, "/f.d/MAIN.DFM"},
        {"/f/main.txt", Direction::TextToForm, "/f/main.txt"},
        {"/f/MAIN.DFM", Direction::TextToForm, "/f/MAIN.TXT"},
        {"/f/MAIN.DFMX", Direction::FormToText, "/f/MAIN.DFM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sourcePathFor(c.given, c.direction), c.source) << c.given;
    }
}

TEST(ConvertFormOrText, WritesTheOutputBesideTheSourceBothWays) {
    TempDir dir;
    writeFile(dir.file("MAIN.DFM"), sampleForm());
    ASSERT_TRUE(convertFormOrText(dir.file("MAIN.DFM"), Direction::FormToText));
    EXPECT_EQ(readFile(dir.file("MAIN.TXT")), sampleText());

    // With the first form gone, the one compared below can only have come from the text.
    fs::remove(dir.file("MAIN.DFM"));
    ASSERT_TRUE(convertFormOrText(dir.file("MAIN.TXT"), Direction::TextToForm));
    EXPECT_EQ(readFile(dir.file("MAIN.DFM")), sampleForm());

    // A lower-case name found by the case-blind mask is read as it is stored.
    writeFile(dir.file("low.dfm"), sampleForm());
    ASSERT_TRUE(convertFormOrText(dir.file("low.dfm"), Direction::FormToText));
    // The stem keeps its lower case; the new extension is written in upper case.
    EXPECT_EQ(readFile(dir.file("low.TXT")), sampleText());
}

// On a case-sensitive disk the file under the other case of the extension is the one meant,
// read or replaced; several of them make the conversion fail, writing nothing.
TEST(ConvertFormOrText, TheFileWhoseExtensionDiffersOnlyInCaseIsTheOneMeant) {
    using Files = std::map<std::string, std::string>;
    struct Case {
        // File names with their whole contents. As a map, it compares equal whatever order the
        // directory is listed in.
        Files before;
        const char* given;
        Direction direction;
        bool converted;
        Files after;
    };
    // In the first case MAIN.dfm is overwritten and no MAIN.DFM appears next to it. In the second,
    // MAIN.dfm and MAIN.Dfm are equally good candidates and neither is spelled MAIN.DFM, so
    // nothing is chosen. These cases need a file system that tells the two names apart.
    const Case cases[] = {
        {{{"MAIN.TXT", sampleText()}, {"MAIN.dfm", "old"}},
         "MAIN.TXT",
         Direction::TextToForm,
         true,
         {{"MAIN.TXT", sampleText()}, {"MAIN.dfm", sampleForm()}}},
        {{{"MAIN.TXT", sampleText()}, {"MAIN.dfm", "old"}, {"MAIN.Dfm", "old"}},
         "MAIN.TXT",
         Direction::TextToForm,
         false,
         {{"MAIN.TXT", sampleText()}, {"MAIN.dfm", "old"}, {"MAIN.Dfm", "old"}}},
        // A name typed with the other extension reads the form stored in lower case.
        {{{"Low.dfm", sampleForm()}},
         "Low.TXT",
         Direction::FormToText,
         true,
         {{"Low.dfm", sampleForm()}, {"Low.TXT", sampleText()}}},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, since leftover files would be candidates for the next
        // one.
        TempDir dir;
        for (const auto& [name, bytes] : c.before) {
            writeFile(dir.file(name), bytes);
        }
        EXPECT_EQ(convertFormOrText(dir.file(c.given), c.direction), c.converted) << c.given;
        // The whole directory is compared, so a stray extra file fails the case as well as a wrong
        // content.
        Files after;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            after[entry.path().filename().string()] = readFile(entry.path().string());
        }
        EXPECT_EQ(after, c.after) << c.given;
    }
}

TEST(ConvertFormOrText, EveryFailureIsFalseAndLeavesAnExistingOutputAlone) {
    TempDir dir;
    // The 12 missing bytes are the button's Default property (8 for its name, 1 for its value) and
    // the three closing zeros. The resource header states the shortened length, so the damage
    // shows only inside the object stream.
    writeFile(dir.file("DAMAGED.DFM"), testing::damagedForm());
    writeFile(dir.file("DAMAGED.TXT"), "kept");
    writeFile(dir.file("NOTFORM.TXT"), "Bonjour\r\n");
    writeFile(dir.file("NOTFORM.DFM"), "kept");
    writeFile(dir.file("BLOCKED.DFM"), sampleForm());
    fs::create_directory(dir.file("BLOCKED.TXT")); // the output's name is taken by a directory
    fs::create_directory(dir.file("FOLDER.DFM"));

    EXPECT_FALSE(convertFormOrText(dir.file("DAMAGED.DFM"), Direction::FormToText));
    EXPECT_EQ(readFile(dir.file("DAMAGED.TXT")), "kept");
    EXPECT_FALSE(convertFormOrText(dir.file("NOTFORM.TXT"), Direction::TextToForm));
    EXPECT_EQ(readFile(dir.file("NOTFORM.DFM")), "kept");
    EXPECT_FALSE(convertFormOrText(dir.file("BLOCKED.DFM"), Direction::FormToText));
    EXPECT_TRUE(fs::is_directory(dir.file("BLOCKED.TXT")));
    EXPECT_FALSE(convertFormOrText(dir.file("FOLDER.DFM"), Direction::FormToText));
    EXPECT_FALSE(fs::exists(dir.file("FOLDER.TXT")));
    EXPECT_FALSE(convertFormOrText(dir.file("GONE.DFM"), Direction::FormToText));
    EXPECT_FALSE(fs::exists(dir.file("GONE.TXT")));

    // Nothing half-written is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) {
        ++entries;
    }
    // Two entries each for DAMAGED, NOTFORM and BLOCKED, plus FOLDER.DFM. A temporary file left
    // under any name would raise the count.
    EXPECT_EQ(entries, 7u);
}

TEST(SourceFiles, TakesTheOrdinaryFilesTheMaskMatchesInAnyCase) {
    TempDir dir;
    // All six hold a valid form, even D.TXT, so what is picked depends on the name and not on the
    // content. E.DFM.BAK fails the mask; .HIDDEN.DFM matches it and is left out as hidden.
    for (const char* name : {"A.DFM", "b.dfm", "C.Dfm", "D.TXT", "E.DFM.BAK", ".HIDDEN.DFM"}) {
        writeFile(dir.file(name), sampleForm());
    }
    // The directory, the pipe and the dangling link all have names that match the mask, so their
    // absence below is due to their kind.
    fs::create_directory(dir.file("SUB.DFM"));
    ASSERT_EQ(::mkfifo(dir.file("PIPE.DFM").c_str(), 0600), 0);
    ::symlink("nowhere", dir.file("DANGLING.DFM").c_str());

    std::vector<std::string> found = sourceFilesIn(dir.path(), "*.DFM");
    // The search gives file system order, so the list is sorted first. Sorting is by byte, which
    // puts "C.Dfm" before "b.dfm".
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::string>{dir.file("A.DFM"), dir.file("C.Dfm"), dir.file("b.dfm")}));
    EXPECT_EQ(sourceFilesIn(dir.path(), "*.TXT"), (std::vector<std::string>{dir.file("D.TXT")}));
    // A missing directory and a path that is a file both give an empty list, not an exception.
    EXPECT_TRUE(sourceFilesIn(dir.file("MISSING"), "*.DFM").empty());
    EXPECT_TRUE(sourceFilesIn(dir.file("A.DFM"), "*.DFM").empty());
}

} // namespace
} // namespace qb::formconv::wizard
