// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/fileops.h"

#include "comparisonfolder.h"
#include "dircompare/comparisongrid.h"
#include "dircompare/loading.h"
#include "dircompare/matching.h"
#include "platform/core/lzcopy.h"
#include "platform/core/treefolder.h"
#include "recordingview.h"
#include "testsupport/immutable.h"
#include "testsupport/smalldisk.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::dircompare {
namespace {

using qb::testing::entryExists;
using qb::testing::ImmutableFile;
using qb::testing::readFile;
using testing::ComparisonFolder;
using testing::localTime;
using testing::RecordingView;
using Kind = RecordingView::Box::Kind;

// Runs copy, move and delete of marked rows on real temporary folders and checks the message
// boxes, the progress and what is left on disk. Most tests write files, pair both sides into a
// grid, mark rows, then call `copyMove` or `deleteSelected` with a recording view in the window's
// place. That order matters: the grid holds what was on disk when it was loaded, and marks belong
// to its rows. A run that gets past its first checks opens with a confirmation box, so messages
// about single files are looked for from the second box on.
std::time_t mtimeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtime;
}

// GoogleTest builds a new fixture for each test, so folders, marks, copier faults and recorded
// boxes never carry over from one test to the next.
class FileOpsTest : public ::testing::Test {
protected:
    // The messages expected below name the folder as `path()` plus a slash: the pattern part after
    // the last slash is cut off once the caption is set as a side's pattern.
    std::string sourceCaption() const { return source.path() + "/*.*"; }
    std::string targetCaption() const { return target.path() + "/*.*"; }

    // Both sides read from disk and paired, as the window shows them.
    void compare() { compare(sourceCaption(), targetCaption()); }
    void compare(const std::string& sourceSpec, const std::string& targetSpec) {
        EntryList sourceList;
        EntryList targetList;
        loadDirectory(sourceSpec, sourceList);
        loadDirectory(targetSpec, targetList);
        matchInto(MatchMode::AllFiles, sourceList, targetList, grid);
        // The run takes its two folders from the patterns, not from the entries, so a grid that
        // was matched but has no patterns would be turned away for missing folders.
        grid.source.setPattern(sourceSpec);
        grid.target.setPattern(targetSpec);
    }
    // This toggles, so calling it on a row that is already marked takes the mark off. A failed
    // assertion here ends only this helper; the calling test goes on.
    void mark(const std::string& name) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            if (grid.cell(sourceColumn, row).name == name) {
                ASSERT_TRUE(toggleMark(grid, row));
                return;
            }
        }
        FAIL() << name << " is not listed on the source side";
    }

    ComparisonFolder source;
    ComparisonFolder target;
    Comparison grid;
    LzCopyService copier;
    RecordingView view;
    // A fixed time in the past. A file written during the test would carry the current time, so
    // finding this one on a target proves that it was carried over from the source.
    const std::time_t day = localTime(1995, 3, 7, 14, 5, 30);
};

// Each refusal comes before the confirmation: the call returns false, shows a single information
// box and never starts the progress. Four cases under two operations make eight runs.
TEST_F(FileOpsTest, TheChecksBeforeTheRunStopItWithTheirMessage) {
    source.file("a.pas", 1, day);
    compare();
    mark("a.pas");
    struct Case {
        std::string sourceCaption;
        std::string targetCaption;
        bool marked;
        const char* message;
    };
    // The third case has two different captions, `*.PAS` and `*.BAK`, in one folder. It is refused
    // because the folders are compared after the pattern is cut off, not the captions as typed.
    const Case cases[] = {
        {sourceCaption(), "", true, "Vous n'avez pas sélectionné 2 répertoires."},
        {"", targetCaption(), true, "Vous n'avez pas sélectionné 2 répertoires."},
        {source.path() + "/*.PAS", source.path() + "/*.BAK", true,
         "Ne peut pas copier ou déplacer dans le même répertoire"},
        {sourceCaption(), targetCaption(), false, "Pas de sélection à vérifier"},
    };
    for (const Operation operation : {Operation::Copy, Operation::Move}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            RecordingView checks;
            // Each round works on its own copy of the grid, so patterns set and marks cleared for
            // one case do not reach the next.
            Comparison shown = grid;
            shown.source.setPattern(c.sourceCaption);
            shown.target.setPattern(c.targetCaption);
            // The first three cases keep the mark on a.pas, so their refusal can only come from
            // the folders and not from an empty selection.
            if (!c.marked) {
                unmarkAll(shown);
            }
            EXPECT_FALSE(copyMove(operation, shown, copier, checks));
            ASSERT_EQ(checks.boxes.size(), 1u);
            EXPECT_EQ(checks.boxes[0].kind, Kind::Information);
            EXPECT_EQ(checks.boxes[0].text, c.message);
            EXPECT_EQ(checks.progressRuns, 0);
        }
    }
    EXPECT_TRUE(entryExists(source / "a.pas"));
    EXPECT_FALSE(entryExists(target / "a.pas"));
}

TEST_F(FileOpsTest, CancelOnTheConfirmationLeavesTheFilesAlone) {
    source.file("a.pas", 1, day);
    source.file("b.pas", 1, day);
    compare();
    markAll(grid);
    // Answers are queued before the run. Tests that queue nothing see the operation carried out,
    // so a confirmation without a queued answer counts as a yes.
    view.confirmations.push_back(false);

    EXPECT_FALSE(copyMove(Operation::Move, grid, copier, view));
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].kind, Kind::Confirmation);
    // The number is the count of marked rows, here 2, and `\r` separates the lines of the box.
    EXPECT_EQ(view.boxes[0].text, "Déplace 2 vérifie la séléction de \r" + source.path() +
                                      "/\r vers \r" + target.path() + "/");
    EXPECT_EQ(view.progressRuns, 0);
    EXPECT_TRUE(entryExists(source / "a.pas"));
    EXPECT_FALSE(entryExists(target / "a.pas"));
}

TEST_F(FileOpsTest, CopyTakesTheMarkedFilesAndSkipsAReadOnlyTarget) {
    source.file("one.pas", 10, day);
    source.file("two.pas", 20, day);
    source.file("three.pas", 30, day);
    source.file("unmarked.pas", 40, day);
    const std::string lockedTarget = target.file("two.pas", 2, localTime(2001, 1, 1, 0, 0));
    // Mode 0444 does not stop root from writing, so the refusal expected below cannot depend on a
    // write that fails: the mode itself has to be looked at.
    ASSERT_EQ(::chmod(lockedTarget.c_str(), 0444), 0);
    compare();
    mark("one.pas");
    mark("two.pas");
    mark("three.pas");

    EXPECT_TRUE(copyMove(Operation::Copy, grid, copier, view));

    // Comparing the whole list of texts also proves that one.pas and three.pas were copied without
    // a box of their own.
    EXPECT_EQ(view.texts(), (std::vector<std::string>{
                                "Copie 3 vérifie la séléction de \r" + source.path() +
                                    "/\r vers \r" + target.path() + "/",
                                "Ne peut pas copier ou déplacer un fichier en lecture-seule " +
                                    (source / "two.pas") + " vers " + (target / "two.pas"),
                            }));
    EXPECT_EQ(view.boxes[1].kind, Kind::Information);
    // The skipped file counts as a step too: three rows are marked and progress ends at 3,
    // although only two files were copied.
    EXPECT_EQ(view.progressMax, 3);
    EXPECT_EQ(view.lastProgress, 3);
    EXPECT_FALSE(view.progressShown);
    EXPECT_EQ(readFile(target / "one.pas"), std::string(10, 'x'));
    EXPECT_EQ(readFile(target / "three.pas"), std::string(30, 'x'));
    EXPECT_EQ(mtimeOf(target / "three.pas"), day) << "the copy keeps the source's time";
    // The two bytes written at the start are still there. A copy that had gone through would have
    // left 20.
    EXPECT_EQ(readFile(lockedTarget), "xx");
    EXPECT_FALSE(entryExists(target / "unmarked.pas"));
    EXPECT_TRUE(entryExists(source / "one.pas")) << "a copy keeps its source";
}

TEST_F(FileOpsTest, AFailedCopyIsReportedAndEndsTheWalk) {
    source.file("a.pas", 1000, day);
    source.file("b.pas", 1000, day);
    source.file("c.pas", 1000, day);
    const std::string existing = target.file("a.pas", 5, localTime(2001, 1, 1, 0, 0));
    compare();
    markAll(grid);
    // Setting the first fault field makes the copy end with code -3. The second field, used
    // further down for a failing move, gives -4.
    copier.setFaults({500, {}});

    // The result is true even though nothing was copied: it tells that the run was confirmed and
    // started, not that it succeeded.
    EXPECT_TRUE(copyMove(Operation::Copy, grid, copier, view));

    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[1].kind, Kind::Error);
    EXPECT_EQ(view.boxes[1].text, "Ne peut pas copier " + (source / "a.pas") + " vers " +
                                      (target / "a.pas") + "\rErreur n° = -3");
    // The row that failed is not counted, unlike a row skipped for being read-only. Progress was
    // started once and then stayed at 0.
    EXPECT_EQ(view.lastProgress, 0);
    EXPECT_EQ(view.progressRuns, 1);
    EXPECT_EQ(readFile(existing), "xxxxx") << "the failed copy left the target as it was";
    EXPECT_FALSE(entryExists(target / "b.pas")) << "the walk ended at the failure";
    EXPECT_FALSE(entryExists(target / "c.pas"));
}

TEST_F(FileOpsTest, AFileIsNeverCopiedOntoItselfUnderAnotherSpelling) {
    source.file("a.pas", 100, day);
    const std::string alias = source / "alias";
    // The alias sits inside the source folder and leads back to it, so source/a.pas and
    // source/alias/a.pas are two spellings of one file.
    ASSERT_EQ(::symlink(source.path().c_str(), alias.c_str()), 0);
    compare(sourceCaption(), alias + "/*.*");
    mark("a.pas");

    EXPECT_TRUE(copyMove(Operation::Copy, grid, copier, view));
    // Two boxes mean that the check for equal folders let the run pass, because the two paths
    // differ as text. The refusal with -7 comes from the copy of the single file.
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[1].text, "Ne peut pas copier " + (source / "a.pas") + " vers " + alias +
                                      "/a.pas\rErreur n° = -7");
    // Opening the target for writing with truncation would have emptied the source as well, so the
    // content is checked and not just the message.
    EXPECT_EQ(readFile(source / "a.pas"), std::string(100, 'x'));
}

TEST_F(FileOpsTest, MoveOfALinkMovesWhatTheWindowShowsAndNeverAFileOntoItself) {
    const std::string real = target.file("a.pas", 10, day);
    const std::string toTarget = source / "a.pas";
    // Renaming this link over the file it names would leave target/a.pas as a link to itself, and
    // the ten bytes would be gone.
    ASSERT_EQ(::symlink(real.c_str(), toTarget.c_str()), 0);
    const std::string hardLink = source / "b.pas";
    // POSIX `rename` between two names of one file reports success and does nothing, so a move
    // resting on it alone would claim to be done with the source still in place.
    ASSERT_EQ(::link(real.c_str(), hardLink.c_str()), 0);
    // A link to the target file, and a second name of it: one file, refused as a copy is.
    for (const std::string& name : {toTarget, hardLink}) {
        // The view is shared by both rounds, so the boxes are cleared for the count of one to hold
        // in the second round too.
        view.boxes.clear();
        EXPECT_FALSE(moveOneFile(copier, name, real, view));
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].text,
                  "Ne peut pas copier " + name + " vers " + real + "\rErreur n° = -7");
        EXPECT_TRUE(entryExists(name));
    }
    EXPECT_EQ(readFile(real), std::string(10, 'x'));

    // A relative link to another file: the file's content moves, the link goes, the file it
    // named stays where it was.
    const std::string named = source.file("named.pas", 20, day);
    const std::string link = source / "c.pas";
    // The link's text is resolved from the folder the link stands in. Renamed as it is, it would
    // look for target/named.pas, which does not exist.
    ASSERT_EQ(::symlink("named.pas", link.c_str()), 0);
    view.boxes.clear();
    EXPECT_TRUE(moveOneFile(copier, link, target / "c.pas", view));
    EXPECT_TRUE(view.boxes.empty());
    struct stat moved {};
    // `lstat` looks at the entry itself. `stat` would follow a link and could report a regular
    // file even if the link had been moved instead of the content.
    ASSERT_EQ(::lstat((target / "c.pas").c_str(), &moved), 0);
    EXPECT_TRUE(S_ISREG(moved.st_mode));
    EXPECT_EQ(readFile(target / "c.pas"), std::string(20, 'x'));
    // The time comes from the file the link names. The link's own time is the moment it was made
    // in this test.
    EXPECT_EQ(mtimeOf(target / "c.pas"), day);
    EXPECT_FALSE(entryExists(link));
    EXPECT_EQ(readFile(named), std::string(20, 'x'));
}

TEST_F(FileOpsTest, MoveRenamesReplacingAnExistingTargetAndSkipsAReadOnlySource) {
    source.file("a.pas", 10, day);
    const std::string locked = source.file("locked.pas", 10, day);
    // Renaming a file needs write permission on its folder and not on the file, so the system
    // would let this move through. The skip has to come from a look at the mode.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    target.file("a.pas", 3, localTime(2001, 1, 1, 0, 0));
    compare();
    markAll(grid);

    EXPECT_TRUE(copyMove(Operation::Move, grid, copier, view));
    EXPECT_EQ(view.texts(), (std::vector<std::string>{
                                "Déplace 2 vérifie la séléction de \r" + source.path() +
                                    "/\r vers \r" + target.path() + "/",
                                "Ne peut pas copier ou déplacer un fichier en lecture-seule " +
                                    (source / "locked.pas") + " vers " + (target / "locked.pas"),
                            }));
    EXPECT_FALSE(entryExists(source / "a.pas"));
    EXPECT_EQ(readFile(target / "a.pas"), std::string(10, 'x'));
    EXPECT_TRUE(entryExists(locked));
    EXPECT_FALSE(entryExists(target / "locked.pas"));
    // Both rows count, the file that was moved and the one that was skipped.
    EXPECT_EQ(view.lastProgress, 2);
}

// A second file system for the moves that cannot rename, when the machine has one.
class OtherFileSystem {
public:
    // Leaves the path empty when no usable folder can be had, and the tests take an empty path as
    // their cue to skip. Otherwise it holds a new folder that is removed with the object.
    explicit OtherFileSystem(const std::string& here) {
        struct stat a {};
        struct stat b {};
        // Equal device numbers mean one file system, where a rename would succeed and the
        // copy-then-delete path would go untested.
        if (::stat(here.c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev) {
            return;
        }
        // `mkdtemp` overwrites the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/dev/shm/qb-dircompare-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            path_ = pattern;
        }
    }
    ~OtherFileSystem() {
        // Only a folder made by the constructor is removed. The overload taking an error code
        // reports failures without throwing, which a destructor must not do.
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST_F(FileOpsTest, AMoveOntoAnotherFileSystemCopiesThenDeletes) {
    const OtherFileSystem other(source.path());
    if (other.path().empty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    source.file("far.pas", 4000, day);
    compare(sourceCaption(), other.path() + "/*.*");
    mark("far.pas");

    EXPECT_TRUE(copyMove(Operation::Move, grid, copier, view));
    // The confirmation is the only box: falling back from a rename to a copy is not announced to
    // the user.
    EXPECT_EQ(view.boxes.size(), 1u);
    EXPECT_FALSE(entryExists(source / "far.pas"));
    EXPECT_EQ(readFile(other.path() + "/far.pas"), std::string(4000, 'x'));
    // A rename keeps the time by itself, but a copy has to set it, so here the check covers the
    // fallback.
    EXPECT_EQ(mtimeOf(other.path() + "/far.pas"), day);

    // A source that cannot be renamed away and is read-only cannot be moved at all.
    const std::string locked = source.file("locked.pas", 1, day);
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    try {
        // Called directly, this throws where `copyMove` would have skipped the read-only file with
        // a box, because that check comes before a single file is moved.
        moveOneFile(copier, locked, other.path() + "/locked.pas", view);
        // `ADD_FAILURE` records the failure without returning, so the checks after the handler
        // still run.
        ADD_FAILURE() << "EFCantMove expected";
    } catch (const EFCantMove& e) {
        EXPECT_STREQ(e.what(), ("Ne peut pas déplacer " + locked).c_str());
    }
    EXPECT_TRUE(entryExists(locked));
    EXPECT_FALSE(entryExists(other.path() + "/locked.pas"));
}

TEST_F(FileOpsTest, AMoveWhoseCopyFailsIsReportedAndKeepsTheSource) {
    const OtherFileSystem other(source.path());
    if (other.path().empty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    source.file("a.pas", 4000, day);
    source.file("b.pas", 4000, day);
    compare(sourceCaption(), other.path() + "/*.*");
    markAll(grid);
    // Only the second fault field is set, which gives code -4 instead of the -3 of the failed copy
    // further up.
    copier.setFaults({{}, 100});

    EXPECT_TRUE(copyMove(Operation::Move, grid, copier, view));
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[1].text, "Ne peut pas copier " + (source / "a.pas") + " vers " +
                                      other.path() + "/a.pas\rErreur n° = -4");
    // The source may be deleted only after its copy is complete, so a.pas stays. b.pas stays
    // because the walk ended at the failure, and no partial a.pas is left on the other side.
    EXPECT_TRUE(entryExists(source / "a.pas"));
    EXPECT_TRUE(entryExists(source / "b.pas"));
    EXPECT_FALSE(entryExists(other.path() + "/a.pas"));
}

// Across file systems a move copies: onto a hard-linked target of a full disk, the copy is
// refused before the target changes, and the source stays.
TEST_F(FileOpsTest, AMoveOntoAHardLinkedTargetOfAFullDiskLeavesBothAsTheyWere) {
    qb::testing::SmallDisk disk;
    if (!disk.active()) {
        GTEST_SKIP() << disk.reason();
    }
    source.file("a.pas", 120 * 1024, day);
    const std::string linked = disk.file("a.pas");
    qb::testing::writeFile(linked, "old unit");
    // With a second name on the target, renaming a new file over a.pas would part the two names,
    // and a.bak would keep the old content.
    std::filesystem::create_hard_link(linked, disk.file("a.bak"));
    // The first argument is the size of the source, 122880 bytes; the second equals the length of
    // "old unit", 8 bytes.
    disk.leaveRoomForOneCopy(120 * 1024, 8);
    compare(sourceCaption(), disk.path() + "/*.*");
    mark("a.pas");

    EXPECT_TRUE(copyMove(Operation::Move, grid, copier, view));
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[1].text,
              "Ne peut pas copier " + (source / "a.pas") + " vers " + linked + "\rErreur n° = -4");
    EXPECT_EQ(readFile(linked), "old unit");
    EXPECT_TRUE(entryExists(source / "a.pas"));
    // Listing the names shows that the refused copy left no extra file on the disk.
    EXPECT_EQ(disk.names(), (std::set<std::string>{"a.bak", "a.pas"}));
}

TEST_F(FileOpsTest, AMoveThatCannotDeleteItsSourceKeepsBothSilentlyAndEndsTheWalk) {
    const OtherFileSystem other(source.path());
    if (other.path().empty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    source.file("a.pas", 10, day);
    source.file("b.pas", 10, day);
    // An immutable file can be read but not unlinked, so the copy succeeds and the delete after it
    // fails, even for root. As a local, the guard is released before the fixture removes its
    // folders.
    const ImmutableFile stuck(source / "a.pas");
    if (!stuck.active()) {
        GTEST_SKIP() << "files cannot be made immutable here";
    }
    compare(sourceCaption(), other.path() + "/*.*");
    markAll(grid);

    EXPECT_TRUE(copyMove(Operation::Move, grid, copier, view));
    EXPECT_EQ(view.boxes.size(), 1u) << "no message of its own";
    EXPECT_TRUE(entryExists(source / "a.pas"));
    // The finished copy is not taken back when the source cannot be deleted, so the file then
    // exists on both sides.
    EXPECT_EQ(readFile(other.path() + "/a.pas"), std::string(10, 'x'));
    EXPECT_TRUE(entryExists(source / "b.pas")) << "the walk ended";
    EXPECT_FALSE(entryExists(other.path() + "/b.pas"));
}

TEST_F(FileOpsTest, DeleteReportsEachFileItCannotRemoveAndGoesOn) {
    source.file("a.pas", 1, day);
    const std::string locked = source.file("locked.pas", 1, day);
    // Unlinking depends on the folder's permissions and not on the file's, so the system would let
    // this file go. The refusal must come from its read-only mode.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const std::string stuckPath = source.file("stuck.pas", 1, day);
    source.file("z.pas", 1, day);
    source.file("kept.pas", 1, day);
    const ImmutableFile stuck(stuckPath);
    compare();
    markAll(grid);
    mark("kept.pas"); // unmarked again

    EXPECT_TRUE(deleteSelected(grid, view));

    std::vector<std::string> expected = {
        "Efface 4 vérifie la séléction de \r" + source.path() + "/",
        "Ne peut pas effacer " + locked,
    };
    // Where files cannot be made immutable, stuck.pas is simply deleted and gives no message. The
    // guard is asked, so the test holds in both surroundings.
    if (stuck.active()) {
        expected.push_back("Ne peut pas effacer " + stuckPath);
    }
    EXPECT_EQ(view.texts(), expected);
    EXPECT_EQ(view.boxes[1].kind, Kind::Information);
    // Files that could not be removed count as steps, because here a failure does not end the
    // walk: four marked rows, four steps.
    EXPECT_EQ(view.lastProgress, 4);
    EXPECT_FALSE(entryExists(source / "a.pas"));
    EXPECT_FALSE(entryExists(source / "z.pas"));
    EXPECT_TRUE(entryExists(locked));
    EXPECT_TRUE(entryExists(source / "kept.pas"));
}

TEST_F(FileOpsTest, DeleteWithoutMarksOrConfirmationDoesNothing) {
    source.file("a.pas", 1, day);
    compare();
    EXPECT_FALSE(deleteSelected(grid, view));
    EXPECT_EQ(view.texts(), std::vector<std::string>{"Pas de sélection à vérifier"});

    markAll(grid);
    // A second view keeps the message about the empty selection out of the count. The single box
    // is the confirmation that was answered with no.
    RecordingView cancelled;
    cancelled.confirmations.push_back(false);
    EXPECT_FALSE(deleteSelected(grid, cancelled));
    EXPECT_EQ(cancelled.boxes.size(), 1u);
    EXPECT_TRUE(entryExists(source / "a.pas"));
}

TEST_F(FileOpsTest, ACopyOfWholeTreesMakesTheFoldersTheTargetLacks) {
    source.file("units/deep/a.pas", 100, day);
    source.file("units/b.pas", 200, day);
    target.file("units/b.pas", 1, day - 3600);
    // Trees are loaded straight into the grid's own lists, so both must be filled before `match`
    // pairs them, and rows must exist before they can be marked.
    ASSERT_TRUE(loadTreeOrFail(sourceCaption(), grid.source.list));
    ASSERT_TRUE(loadTreeOrFail(targetCaption(), grid.target.list));
    grid.source.setPattern(sourceCaption());
    grid.target.setPattern(targetCaption());
    grid.match();
    markAll(grid);

    EXPECT_TRUE(copyMove(Operation::Copy, grid, copier, view));
    // Nothing but the confirmation appears: making units/deep on the target raises no question and
    // no message.
    EXPECT_TRUE(view.boxes.size() == 1u && view.boxes[0].kind == Kind::Confirmation);
    EXPECT_EQ(readFile(target / "units/deep/a.pas"), std::string(100, 'x'));
    EXPECT_EQ(readFile(target / "units/b.pas"), std::string(200, 'x'));

    // Delete takes the files and leaves the folders.
    view.boxes.clear();
    // The same grid is used without marking again, so this also relies on the marks outliving the
    // copy.
    EXPECT_TRUE(deleteSelected(grid, view));
    EXPECT_FALSE(entryExists(source / "units/deep/a.pas"));
    EXPECT_TRUE(entryExists(source / "units/deep"));
}

// Whole trees compared and every row marked, as the window leaves them before a run.
void compareTrees(Comparison& grid, const ComparisonFolder& source,
                  const ComparisonFolder& target) {
    // The patterns go in first because the loading below reads them back from the grid.
    grid.source.setPattern(source.path() + "/*.*");
    grid.target.setPattern(target.path() + "/*.*");
    ASSERT_TRUE(loadTreeOrFail(grid.source.pattern(), grid.source.list));
    ASSERT_TRUE(loadTreeOrFail(grid.target.pattern(), grid.target.list));
    grid.match();
    markAll(grid);
}

// The folder `path` replaced by a link to `outside`, its own content kept aside under a
// hidden name.
void swapForLink(const std::string& path, const std::string& outside) {
    // For "/t/alpha" the content moves to "/t/.alpha" and the link takes the name "/t/alpha". The
    // rename has to come first, since `symlink` fails on a name that exists.
    const auto slash = path.rfind('/');
    const std::string aside = path.substr(0, slash + 1) + "." + path.substr(slash + 1);
    ASSERT_EQ(::rename(path.c_str(), aside.c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
}

// Each case gets new folders. The swap happens after the trees were read, so the grid still lists
// alpha/a.pas as a plain file below its side, and the folder must be checked again when its row is
// reached.
TEST(TreeBoundOperations, AFolderSwappedForALinkWhileTheBoxIsOpenIsRefusedAndTheRunGoesOn) {
    enum class Run { Copy, Move, Delete };
    enum class Side { Source, Target };
    struct Case {
        const char* what;
        Run run;
        Side swapped;
    };
    const Case cases[] = {
        {"a copy that would overwrite a file outside the target", Run::Copy, Side::Target},
        {"a copy that would bring a file from outside the source", Run::Copy, Side::Source},
        {"a move that would take a file out of an outside folder", Run::Move, Side::Source},
        {"a move that would replace a file outside the target", Run::Move, Side::Target},
        {"a delete that would remove a file outside the source", Run::Delete, Side::Source},
    };
    const std::time_t day = localTime(1995, 3, 7, 14, 5, 30);
    const std::time_t older = localTime(1990, 1, 1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComparisonFolder source;
        ComparisonFolder target;
        ComparisonFolder outside;
        source.file("alpha/a.pas", 100, day);
        source.file("beta/b.pas", 50, day);
        target.file("alpha/a.pas", 3, older);
        // The outside file has the same name, so following the link would really find it. The
        // sizes 100, 3, 7 and 50 tell which file any content came from.
        const std::string outsideFile = outside.file("a.pas", 7, older);
        Comparison grid;
        compareTrees(grid, source, target);
        LzCopyService copier;
        RecordingView view;
        const ComparisonFolder& swappedSide = c.swapped == Side::Source ? source : target;
        // Runs while the confirmation is open: after the comparison and before the first file is
        // touched.
        view.whileConfirming = [&] { swapForLink(swappedSide / "alpha", outside.path()); };

        switch (c.run) {
        case Run::Copy:
            EXPECT_TRUE(copyMove(Operation::Copy, grid, copier, view));
            break;
        case Run::Move:
            EXPECT_TRUE(copyMove(Operation::Move, grid, copier, view));
            break;
        case Run::Delete:
            EXPECT_TRUE(deleteSelected(grid, view));
            break;
        }

        // The confirmation is compared with itself, so what this pins down is the number of boxes
        // and the text of the second one.
        EXPECT_EQ(view.texts(), (std::vector<std::string>{
                                    view.boxes[0].text,
                                    (swappedSide / "alpha") + " n'est plus un répertoire",
                                }));
        EXPECT_EQ(view.boxes.back().kind, Kind::Error);
        EXPECT_EQ(readFile(outsideFile), std::string(7, 'x')) << "the outside file as it was";
        EXPECT_EQ(mtimeOf(outsideFile), older);
        // Two rows are marked, one in alpha and one in beta. Unlike a failed copy, the refused
        // folder counts as a step and the walk goes on to beta.
        EXPECT_EQ(view.lastProgress, 2) << "the next row was done";
        if (c.run == Run::Delete) {
            EXPECT_FALSE(entryExists(source / "beta/b.pas"));
        } else {
            EXPECT_EQ(readFile(target / "beta/b.pas"), std::string(50, 'x'));
            EXPECT_EQ(entryExists(source / "beta/b.pas"), c.run == Run::Copy);
        }
        // The side that was not swapped must be as it was: the target keeps its old 3 bytes, or
        // the source its 100, even when the run was a move.
        if (c.swapped == Side::Source) {
            EXPECT_EQ(readFile(target / "alpha/a.pas"), std::string(3, 'x'));
        } else {
            EXPECT_EQ(readFile(source / "alpha/a.pas"), std::string(100, 'x'));
        }
    }
}

TEST(TreeBoundOperations, CopyAndDeleteAFileFarDeeperThanAPathCanName) {
    ComparisonFolder source;
    ComparisonFolder target;
    const std::time_t day = localTime(1995, 3, 7, 14, 5, 30);
    const std::string deep = source.deepFile("deep", 500, "bottom.pas", 10, day);
    // Without this the test could pass through ordinary path calls. Beyond `PATH_MAX` the system
    // refuses the path as a whole, so folders have to be opened step by step.
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    Comparison grid;
    compareTrees(grid, source, target);
    ASSERT_EQ(grid.rowCount(), 1);
    LzCopyService copier;
    RecordingView view;

    EXPECT_TRUE(copyMove(Operation::Copy, grid, copier, view));
    EXPECT_EQ(view.boxes.size(), 1u) << view.texts().back();
    // The usual helpers take one full path, which the system would refuse at this length. This
    // opens the folder from the root of the side and asks for the last name only. A missing folder
    // and a missing file both give no value.
    const auto fileBelow = [&](const ComparisonFolder& side) {
        const UniqueFd root = openTreeRoot(side.path());
        const StoredPath parts = splitStoredPath(deep);
        const FolderReach folder = openFolderBelow(root.get(), parts.folder);
        struct stat info {};
        const std::string name(parts.name);
        return folder.reached() && ::fstatat(folder.fd.get(), name.c_str(), &info, 0) == 0
                   ? std::optional<struct stat>(info)
                   : std::nullopt;
    };
    const std::optional<struct stat> copied = fileBelow(target);
    ASSERT_TRUE(copied.has_value()) << "the folders the target lacked were made";
    EXPECT_EQ(copied->st_size, 10);
    EXPECT_EQ(copied->st_mtime, day);

    EXPECT_TRUE(deleteSelected(grid, view));
    // The view was not cleared, so two boxes are the two confirmations, one for the copy and one
    // for the delete.
    EXPECT_EQ(view.boxes.size(), 2u) << view.texts().back();
    EXPECT_FALSE(fileBelow(source).has_value());
}

TEST(SideDirectory, CutsTheCaptionAfterItsLastSlash) {
    const auto sideDirectory = [](std::string_view caption) {
        ComparisonSide side;
        side.setPattern(caption);
        return side.directory;
    };
    EXPECT_EQ(sideDirectory("/home/jo/src/*.PAS"), "/home/jo/src/");
    EXPECT_EQ(sideDirectory("/*.*"), "/");
    EXPECT_EQ(sideDirectory(""), "");
}

TEST(MarkedFiles, NamesTheStoredNamesOfTheMarkedRowsInOrder) {
    Comparison grid;
    grid.source.list.addAll(
        {makeEntry("Zeta.PAS", 1, 0), makeEntry("my file.txt", 1, 0), makeEntry("b", 1, 0)});
    // The list sorts its entries without regard to case: b, my file.txt, Zeta.PAS. Rows 0, 1 and 2
    // therefore show Zeta.PAS, my file.txt and b.
    for (const std::uint32_t index : {2u, 1u, 0u}) { // rows in another order than the list's
        grid.appendRow({index, RowPair::noEntry});
    }
    markAll(grid);
    // Takes the mark off row 0, Zeta.PAS. The two names left come in row order, which is the
    // reverse of the list's order.
    toggleMark(grid, 0);
    EXPECT_EQ(markedFiles(grid), (std::vector<std::string>{"my file.txt", "b"}));
}

} // namespace
} // namespace qb::dircompare
