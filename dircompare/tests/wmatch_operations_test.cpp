// SPDX-License-Identifier: GPL-3.0-or-later
#include "comparisonfolder.h"
#include "dircompare/comparisongrid.h"
#include "dircompare/fileops.h"
#include "dircompare/window/captionpanel.h"
#include "dircompare/window/fWMatch.h"
#include "dircompare/window/stringgrid.h"
#include "otheruser.h"
#include "platform/core/dosstamp.h"
#include "platform/core/lzcopy.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/gauge.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/scripteddialogs.h"
#include "scriptedchooser.h"
#include "testsupport/waitfor.h"

#include <QAction>
#include <QCheckBox>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::dircompare {
namespace {

using qb::testing::entryExists;
using qb::testing::readFile;
using testing::ComparisonFolder;
using testing::localTime;
using testing::ScriptedChooser;

// Runs the comparison window's commands from end to end on real files: loading, marking, copying,
// moving, deleting, swapping and printing. Each test fills the source and target folders, queues
// answers in the scripted chooser and dialogs, triggers a button, menu item or handler, and then
// checks the disk, the grid, the captions and the recorded boxes. Answers must be queued before
// the action that uses them, because the action runs its dialogs to the end before it returns.
// File operations reload both sides, so row numbers and marks from before a run no longer hold
// after it.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

class WMatchOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void chooseSides(const std::string& sourceDir, const std::string& targetDir) {
        // The click handler shows the chooser at once, and an empty script would answer Cancel and
        // leave the side unchanged.
        chooser.answerOk(q(sourceDir), QStringLiteral("*.*"));
        window.SourceDirectoryBtnClick();
        chooser.answerOk(q(targetDir), QStringLiteral("*.*"));
        window.TargetDirectoryBtnClick();
    }
    void chooseSides() { chooseSides(source.path(), target.path()); }

    TStringGrid& grid() { return *window.StringGrid1; }
    int markedRows() {
        int marked = 0;
        for (int row = 0; row < grid().rowCount(); ++row) {
            marked += isMarked(window.comparison, row) ? 1 : 0;
        }
        return marked;
    }
    std::vector<DialogCall> messages() const { return dialogs.messages(); }

    ComparisonFolder source;
    ComparisonFolder target;
    ScriptedDialogs dialogs;
    ScriptedChooser chooser;
    LzCopyService copier;
    // Declared after the chooser, the dialogs and the copier, which it is built with: members are
    // built in this order and destroyed in reverse, so all three outlive the window.
    TFormWMatch window{chooser, dialogs, copier};
    // An even second, so the time fits a DOS stamp without rounding.
    const std::time_t day = localTime(1995, 3, 7, 14, 5, 30);
};

TEST_F(WMatchOperationsTest, SubDirectoriesReadsBothTreesAndRefusesNestedOnes) {
    source.file("top.pas", 1, day);
    source.file("units/deep.pas", 1, day);
    target.file("units/deep.pas", 1, day);
    chooseSides();
    // Each side's units folder is skipped at one level, which leaves top.pas on the source side.
    ASSERT_EQ(grid().rowCount(), 1) << "one level at start";
    EXPECT_FALSE(window.SubDirectories1->isChecked());

    window.SubDirectories1->trigger();
    EXPECT_TRUE(window.SubDirectories->isChecked()) << "the menu item and the box are one";
    ASSERT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(window.comparison.cell(sourceColumn, 1).name, "units/deep.pas");
    EXPECT_EQ(window.comparison.cell(targetColumn, 1).name, "units/deep.pas");
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("2 Fichier(s)"));
    EXPECT_TRUE(messages().empty());

    // This makes the target a folder inside the source tree. With subfolders on, that pair is
    // refused with a box and the target side stays empty, though units holds a file.
    chooser.answerOk(q(source / "units"), QStringLiteral("*.*"));
    window.TargetDirectoryBtnClick();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Information);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Un des répertoires contient l'autre : ils ne "
                                                 "peuvent pas être comparés avec leurs "
                                                 "sous-répertoires"));
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("0 Fichier(s)"));

    // Unticking the box reads again at one level, where nested roots are allowed, and the same
    // folder now yields its one file.
    QTest::mouseClick(window.SubDirectories, Qt::LeftButton);
    EXPECT_FALSE(window.SubDirectories1->isChecked());
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("1 Fichier(s)")) << "one level again";
}

TEST_F(WMatchOperationsTest, AWholeTreeLoadTellsInOneBoxTheFoldersItCouldNotRead) {
    for (const ComparisonFolder* side : {&source, &target}) {
        ASSERT_EQ(::chmod(side->path().c_str(), 0755), 0);
        side->file("top.pas", 1, day);
    }
    std::vector<std::string> locked;
    for (int i = 1; i <= 7; ++i) {
        // Folders 1 to 4 go to the source and 5 to 7 to the target, so the single box has to
        // gather both sides.
        const ComparisonFolder& side = i <= 4 ? source : target;
        const std::string folder = "locked" + std::to_string(i);
        side.file(folder + "/x.pas", 1, day);
        ASSERT_EQ(::chmod((side / folder).c_str(), 0), 0);
        locked.push_back(side / folder);
    }
    chooseSides();
    EXPECT_TRUE(messages().empty()) << "one level reads no folder";

    {
        const qb::testing::ReadingAsOtherUser other; // the load's thread starts as this one is
        window.SubDirectories1->trigger();
    }
    for (const std::string& folder : locked) {
        ::chmod(folder.c_str(), 0755); // for the folder's removal by a user who is not root
    }
    ASSERT_EQ(messages().size(), 1u) << "one box for the load, not one per folder";
    EXPECT_EQ(messages()[0].kind, MsgKind::Warning);
    std::string expected = "Répertoire(s) illisible(s) : 7";
    // The source's folders come first: locked1 to locked4, then locked5 from the target. The last
    // two are covered by the "…".
    for (std::size_t i = 0; i < 5; ++i) {
        expected += "\r" + locked[i];
    }
    EXPECT_EQ(messages()[0].text, q(expected + "\r…"));
    ASSERT_EQ(grid().rowCount(), 1) << "what could be read is shown";
    EXPECT_EQ(window.comparison.cell(sourceColumn, 0).name, "top.pas");
}

TEST_F(WMatchOperationsTest, TheContentCheckBringsPairsOfOtherBytesInWhileMarksStay) {
    for (const auto& [name, sourceBytes, targetBytes] :
         {std::tuple{"other.pas", "abc", "abd"}, std::tuple{"same.pas", "abc", "abc"}}) {
        for (const auto& [dir, bytes] : {std::pair{&source, sourceBytes}, {&target, targetBytes}}) {
            const std::string path = dir->write(name, bytes);
            // Equal lengths and equal times make the pair abc/abd look alike in the listing, so
            // nothing but reading the bytes can tell the two files apart.
            const timespec times[2] = {{day, 0}, {day, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
    }
    source.file("only.pas", 1, day);
    chooseSides();
    window.DifferentFiles->click();
    // Both pairs have equal stamps, so only.pas, which has no partner, is the one row that
    // differs.
    ASSERT_EQ(grid().rowCount(), 1);
    window.StringGrid1DblClick(); // only.pas
    ASSERT_EQ(markedRows(), 1);

    window.CompareContent->click();
    EXPECT_TRUE(window.CompareContent1->isChecked());
    // The wait is needed because the new row may arrive after the click has returned.
    ASSERT_TRUE(qb::testing::waitUntil([&] { return grid().rowCount() == 2; }));
    EXPECT_EQ(window.comparison.cell(sourceColumn, 1).name, "other.pas");
    EXPECT_TRUE(contentDiffers(window.comparison, 1));
    // The list was rebuilt with other.pas added, so the mark must follow its file rather than be
    // lost in the rebuild.
    EXPECT_TRUE(isMarked(window.comparison, 0)) << "the mark stays on only.pas";
    EXPECT_FALSE(isMarked(window.comparison, 1));
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("2 Fichier(s)"));
    const QImage image = grid().viewport()->grab().toImage();
    const QRect cell = grid().visualRect(grid().model()->index(1, targetColumn));
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts clearly red pixels inside the cell. The limits leave room for smoothed text
            // edges, and asking for more than 20 keeps a few stray pixels from passing.
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 20) << "the pair of other bytes is drawn in red";

    // Turning the check off must take other.pas out again at once, without losing the mark on
    // only.pas.
    window.CompareContent1->trigger();
    EXPECT_EQ(grid().rowCount(), 1) << "without the check, equal stamps are alike again";
    EXPECT_TRUE(isMarked(window.comparison, 0));
    EXPECT_TRUE(messages().empty());
}

TEST_F(WMatchOperationsTest, AStopDuringTheLoadLeavesAConsistentWindow) {
    // So many folders keep the walk busy long enough for Escape to arrive while it is still
    // reading.
    for (int i = 0; i < 1500; ++i) {
        source.file("d" + std::to_string(i) + "/f.pas", 1, day);
    }
    source.file("top.pas", 1, day);
    window.SubDirectories->click();
    // The empty target is chosen first, so that choosing the source afterwards is the long load to
    // be stopped.
    chooser.answerOk(q(target.path()), QStringLiteral("*.*"));
    window.TargetDirectoryBtnClick();
    EXPECT_FALSE(window.Stop1->isEnabled()) << "nothing to stop";
    bool stopWasOffered = false;
    bool chooserWasOff = true;
    // The timer is set before the blocking call and fires from the events handled while the load
    // runs. stopWasOffered starts as false, so it also proves that the timer fired in time.
    QTimer::singleShot(0, &window, [&] {
        stopWasOffered = window.Stop1->isEnabled();
        chooserWasOff = !window.SpeedSourceBtn->isEnabled();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    chooser.answerOk(q(source.path()), QStringLiteral("*.*"));
    window.SourceDirectoryBtnClick();

    EXPECT_TRUE(stopWasOffered);
    EXPECT_TRUE(chooserWasOff) << "nothing changes the lists while they are read";
    EXPECT_TRUE(window.isVisible()) << "Escape stops the load, not the window";
    const int shown = static_cast<int>(window.SourceList.size());
    // A full load would give 1501 files, the 1500 in folders and top.pas; fewer shows that the
    // stop took effect.
    EXPECT_LT(shown, 1501);
    // The grid keeps one blank row when there is nothing to show, hence at least 1.
    EXPECT_EQ(grid().rowCount(), std::max(1, shown));
    EXPECT_EQ(window.SourceFiles->caption(),
              QString::number(shown) +
                  QStringLiteral(" Fichier(s) – Comparaison interrompue : liste incomplète"));
    EXPECT_TRUE(window.SpeedSourceBtn->isEnabled());
    EXPECT_FALSE(window.Stop1->isEnabled());

    // The file operations work on the rows shown.
    if (shown > 0) {
        QTest::mouseClick(window.SpeedMarkBtn, Qt::LeftButton);
        dialogs.answerMessage(MsgButton::OK);
        QTest::mouseClick(window.SpeedCopyBtn, Qt::LeftButton);
        ASSERT_EQ(messages().size(), 1u);
        // "Copie " and " v" make 8 characters around the number. With 12 files shown, the first 10
        // characters are "Copie 12 v".
        EXPECT_EQ(messages()[0].text.left(8 + QString::number(shown).size()),
                  QStringLiteral("Copie ") + QString::number(shown) + QStringLiteral(" v"));
        // The target began empty, so after the reload it holds exactly the copied files, folders
        // included.
        EXPECT_EQ(window.TargetList.size(), static_cast<std::size_t>(shown))
            << "the reload after the copy reads the copied files";
    }
}

TEST_F(WMatchOperationsTest, CopyBringsTheMarkedFilesOverAndTheReloadShowsThemAlike) {
    source.file("a.pas", 1234, day);
    source.file("b.pas", 20, localTime(2001, 11, 23, 0, 30));
    const std::string original = std::string(5000, 'q') + "end.";
    std::ofstream(source / "SETUP.EXE") << original;
    const std::string packed = testing::lzCompress(source / "SETUP.EXE");
    ASSERT_FALSE(packed.empty()) << "mscompress is needed";
    // With the plain file gone, the source holds just the packed SETUP.EXE_, which makes three
    // files with a.pas and b.pas.
    ASSERT_EQ(::unlink((source / "SETUP.EXE").c_str()), 0);
    // An older and shorter file of the same name, which the copy must replace in full.
    target.file("a.pas", 1, localTime(1990, 1, 1, 0, 0));
    chooseSides();
    ASSERT_EQ(grid().rowCount(), 3);

    QTest::mouseClick(window.SpeedMarkBtn, Qt::LeftButton);
    EXPECT_EQ(markedRows(), 3);
    dialogs.answerMessage(MsgButton::OK);
    QTest::mouseClick(window.SpeedCopyBtn, Qt::LeftButton);

    ASSERT_EQ(messages().size(), 1u);
    const DialogCall confirmation = messages()[0];
    EXPECT_EQ(confirmation.kind, MsgKind::Confirmation);
    EXPECT_EQ(confirmation.title, QStringLiteral("Confirmation"));
    EXPECT_EQ(confirmation.buttons, MsgButton::OK | MsgButton::Cancel);
    EXPECT_EQ(confirmation.text, q("Copie 3 vérifie la séléction de \r" + source.path() +
                                   "/\r vers \r" + target.path() + "/"));

    EXPECT_EQ(readFile(target / "a.pas"), std::string(1234, 'x'));
    // The contents are expanded, but the file keeps its packed name with the underscore at the
    // end.
    EXPECT_TRUE(readFile(target / "SETUP.EXE_") == original) << "an LZ file arrives expanded";
    // Reloaded: every pair alike, the marks gone, the gauge put away.
    ASSERT_EQ(grid().rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(holdsFile(window.comparison, sourceColumn, row));
        EXPECT_TRUE(holdsFile(window.comparison, targetColumn, row));
        EXPECT_EQ(grid().cellValue(sourceColumn, row), grid().cellValue(targetColumn, row));
    }
    // Marks do not survive the reload after a run, whereas cancelling the confirmation keeps them.
    EXPECT_EQ(markedRows(), 0);
    EXPECT_FALSE(window.Gauge1->isVisible());
    // The position goes back to 0, while the maximum still tells that the run covered three files.
    EXPECT_EQ(window.Gauge1->progress(), 0);
    EXPECT_EQ(window.Gauge1->maxValue(), 3);
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("3 Fichier(s)"));

    // With only differing files shown nothing is left, which holds only if each copy carries the
    // time of its source.
    QTest::mouseClick(window.DifferentFiles, Qt::LeftButton);
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("0 Fichier(s)"))
        << "the copies kept their sources' times";
}

TEST_F(WMatchOperationsTest, FailuresShowTheirBoxesAndTheRunEndsWithAReload) {
    source.file("a.pas", 100, day);
    source.file("b.pas", 100, day);
    source.file("c.pas", 1000, day);
    source.file("d.pas", 1000, day);
    const std::string locked = target.file("b.pas", 1, day);
    // A read-only target is reported and skipped, and the run goes on to the next file.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    chooseSides();
    window.SpeedMarkBtnClick();
    // The fault sits at 500 bytes, so a.pas with 100 bytes passes, while c.pas with 1000 runs into
    // it and ends the run.
    copier.setFaults({500, {}}); // only the larger files reach the faulty byte
    dialogs.answerMessage(MsgButton::OK);
    window.CopySelected1->trigger();

    // The confirmation, the notice for b.pas and the error for c.pas; d.pas brings no fourth box
    // because the run had already ended.
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[1].kind, MsgKind::Information);
    EXPECT_EQ(messages()[1].title, QStringLiteral("Information"));
    EXPECT_EQ(messages()[1].text, q("Ne peut pas copier ou déplacer un fichier en lecture-seule " +
                                    (source / "b.pas") + " vers " + (target / "b.pas")));
    EXPECT_EQ(messages()[2].kind, MsgKind::Error);
    EXPECT_EQ(messages()[2].title, QStringLiteral("Erreur"));
    EXPECT_EQ(messages()[2].buttons, MsgButtons(MsgButton::OK));
    EXPECT_EQ(messages()[2].text, q("Ne peut pas copier " + (source / "c.pas") + " vers " +
                                    (target / "c.pas") + "\rErreur n° = -3"));
    EXPECT_TRUE(entryExists(target / "a.pas"));
    EXPECT_FALSE(entryExists(target / "c.pas"));
    EXPECT_FALSE(entryExists(target / "d.pas")) << "not attempted after the failure";
    EXPECT_EQ(markedRows(), 0) << "both sides were reloaded";
    EXPECT_FALSE(window.Gauge1->isVisible());
}

TEST_F(WMatchOperationsTest, CancelOnTheConfirmationLeavesFilesGridAndMarks) {
    source.file("a.pas", 1, day);
    source.file("b.pas", 1, day);
    chooseSides();
    window.SpeedMarkBtnClick();
    // Each of the three commands uses up one Cancel, so messages()[2] belongs to the deletion,
    // whose text names the source folder alone.
    for (const auto& run : {std::function<void()>([&] { window.CopySelectedClick(); }),
                            std::function<void()>([&] { window.MoveSelectedClick(); }),
                            std::function<void()>([&] { window.DeleteSelectedClick(); })}) {
        dialogs.answerMessage(MsgButton::Cancel);
        run();
    }
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[2].text, q("Efface 2 vérifie la séléction de \r" + source.path() + "/"));
    // No reload follows a cancelled run, so both marks are still there for another try.
    EXPECT_EQ(markedRows(), 2);
    EXPECT_TRUE(entryExists(source / "a.pas"));
    EXPECT_FALSE(entryExists(target / "a.pas"));
}

TEST_F(WMatchOperationsTest, MoveAndDeleteFromTheButtons) {
    source.file("a.pas", 10, day);
    source.file("b.pas", 10, day);
    source.file("c.pas", 10, day);
    target.file("a.pas", 3, localTime(2001, 1, 1, 0, 0));
    chooseSides();
    // A double click acts on the current cell, so the cell has to be set first; row 0 is a.pas.
    grid().setCurrentCell(sourceColumn, 0);
    window.StringGrid1DblClick(); // a.pas
    dialogs.answerMessage(MsgButton::OK);
    QTest::mouseClick(window.SpeedMoveBtn, Qt::LeftButton);
    EXPECT_FALSE(entryExists(source / "a.pas"));
    EXPECT_EQ(readFile(target / "a.pas"), std::string(10, 'x')) << "the target was replaced";

    // After the reload: b.pas and c.pas on the left, a.pas on the right only.
    ASSERT_EQ(grid().rowCount(), 3);
    // a.pas now stands on the target side but keeps row 0 in the name order, which puts c.pas at
    // row 2.
    grid().setCurrentCell(sourceColumn, 2);
    window.StringGrid1DblClick(); // c.pas
    dialogs.answerMessage(MsgButton::OK);
    QTest::mouseClick(window.SpeedDeleteBtn, Qt::LeftButton);
    EXPECT_FALSE(entryExists(source / "c.pas"));
    EXPECT_TRUE(entryExists(source / "b.pas"));
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("1 Fichier(s)"));
    // One confirmation for each run and no other box, not even for replacing the target's a.pas.
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(WMatchOperationsTest, AMoveWhoseSourceTurnedReadOnlyEndsInTheErrorBox) {
    struct stat here {};
    struct stat shm {};
    // A rename cannot cross file systems, so the move has to copy the file and then remove the
    // source. The test needs two different devices to reach that case and is skipped without them.
    if (::stat(source.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // A writable array, because mkdtemp puts the name it chose in place of the six X characters.
    char pattern[] = "/dev/shm/qb-wmatch-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    const std::string locked = source.file("locked.pas", 1, day);
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);

    // The single move is called directly, without marks or a confirmation, so the one box counted
    // below is the error. guarded is given the dialogs in which a failure of the handler is shown.
    guarded(dialogs, &window, [&] { window.MoveOneFile(locked, other + "/locked.pas"); });
    // Removed before the assertions, since a failing ASSERT leaves the test at once and the folder
    // lies outside the fixture's own.
    std::filesystem::remove_all(other);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(messages()[0].text, q("Ne peut pas déplacer " + locked));
    // A failed move must not lose the file: the source is still in place.
    EXPECT_TRUE(entryExists(locked));
}

TEST_F(WMatchOperationsTest, SwapMirrorsTheSidesAndASecondSwapRestoresThem) {
    source.file("both.pas", 1, localTime(2001, 1, 1, 12, 0));
    source.file("left.pas", 1, day);
    target.file("both.pas", 1, day);
    chooseSides();
    grid().setCurrentCell(sourceColumn, 0);
    window.StringGrid1DblClick();
    // A full copy, taken while both.pas is marked, to compare every cell with after the second
    // swap.
    const Comparison before = window.comparison;
    const QString sourceCaption = window.SourcePanel->caption();
    const QString targetCaption = window.TargetPanel->caption();

    QTest::mouseClick(window.SpeedSwapBtn, Qt::LeftButton);
    EXPECT_EQ(window.SourcePanel->caption(), targetCaption);
    EXPECT_EQ(window.TargetPanel->caption(), sourceCaption);
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("1 Fichier(s)"));
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("2 Fichier(s)"));
    // left.pas is now on the target side, and the empty source cell holds a single blank rather
    // than an empty string.
    EXPECT_EQ(grid().cellText(sourceColumn, 1), QStringLiteral(" "));
    EXPECT_EQ(window.comparison.cell(targetColumn, 1).name, "left.pas");
    // The source's both.pas is from 2001 and the target's from 1995, so the newer side has to move
    // to the target column with its file.
    EXPECT_TRUE(isNewerSide(window.comparison, targetColumn, 0)) << "the newer file stays blue";
    EXPECT_EQ(window.SourceList.size(), 1u);
    EXPECT_EQ(window.TargetList.size(), 2u);

    // The mark was set on a source file that the swap moved to the target side. Copying looks for
    // marked source files, finds none, and says so instead of asking for confirmation.
    window.CopySelectedClick();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Pas de sélection à vérifier"));

    window.Swap1->trigger();
    EXPECT_EQ(window.SourcePanel->caption(), sourceCaption);
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("1 Fichier(s)"));
    for (int row = 0; row < grid().rowCount(); ++row) {
        for (int col = 0; col < comparisonColumnCount; ++col) {
            EXPECT_EQ(window.comparison.text(col, row), before.text(col, row)) << col << "," << row;
            EXPECT_EQ(window.comparison.value(col, row), before.value(col, row));
        }
    }
    // The mark was kept through both swaps, although it did not count as a selection in between.
    EXPECT_TRUE(isMarked(window.comparison, 0));
}

TEST_F(WMatchOperationsTest, PrintToFileWritesTheListingAndAsksBeforeReplacing) {
    source.file("a.pas", 1, day);
    chooseSides();
    // The listing goes into the target folder itself, but it is written from the rows already
    // loaded, so it does not list itself.
    const std::string path = target / "listing.txt";
    const std::string sourceCaption = source.path() + "/*.*";
    // The heading's first part is filled up to 45 characters: a caption of 30 gets 15 blanks, one
    // of 44 gets a single blank and a longer one none. A side without a file is printed as 44
    // blanks, and lines end in CR and LF.
    const std::string expected =
        sourceCaption +
        std::string(sourceCaption.size() <= 44 ? 45 - sourceCaption.size() : 0, ' ') + "\t" +
        target.path() + "/*.*\r\n\r\n" + window.comparison.text(sourceColumn, 0) + "\t" +
        std::string(44, ' ') + "\r\n";

    // The first value accepts the print dialog and the second chooses printing to a file, which is
    // what brings up the save dialog.
    dialogs.answerPrint(true, true);
    dialogs.answerFile(q(path));
    window.PrintListing1->trigger();
    EXPECT_EQ(readFile(path), expected);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].type, DialogCall::Type::Print);
    EXPECT_EQ(dialogs.calls[1].type, DialogCall::Type::SaveFile);
    EXPECT_EQ(dialogs.calls[1].title, QStringLiteral("Print Listing To File"));
    EXPECT_TRUE(messages().empty());

    // Other contents in the file show whether a run wrote to it: they must survive Cancel and be
    // replaced completely after OK.
    std::ofstream(path, std::ios::trunc) << "keep me";
    dialogs.answerPrint(true, true);
    dialogs.answerFile(q(path));
    dialogs.answerMessage(MsgButton::Cancel);
    window.PrintListing1Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(messages()[0].buttons, MsgButton::OK | MsgButton::Cancel);
    EXPECT_EQ(messages()[0].text, q("Ecraser " + path + "?"));
    EXPECT_EQ(readFile(path), "keep me");

    dialogs.answerPrint(true, true);
    dialogs.answerFile(q(path));
    dialogs.answerMessage(MsgButton::OK);
    window.PrintListing1Click();
    EXPECT_EQ(readFile(path), expected);

    // Cancel in the print dialog or the save dialog writes nothing.
    dialogs.clear();
    dialogs.answerPrint(false, true);
    window.PrintListing1Click();
    dialogs.answerPrint(true, true);
    dialogs.answerFile(std::nullopt);
    window.PrintListing1Click();
    // The cancelled print dialog is one call, with no save dialog after it; the second run adds a
    // print and a save dialog, which makes three.
    EXPECT_EQ(dialogs.calls.size(), 3u);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(WMatchOperationsTest, ThePrinterListingEndsUpInAPdfWithItsText) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    }
    source.file("unit1.pas", 1234, localTime(1995, 3, 7, 14, 5));
    source.file("only.pas", 7, day);
    target.file("unit1.pas", 99, localTime(1995, 3, 7, 14, 4));
    chooseSides();
    const std::string pdf = target / "listing.pdf";
    // The printer is set to write a PDF beforehand, so the ordinary printer route can run without
    // a device and be read back.
    window.Printer().setOutputFormat(QPrinter::PdfFormat);
    window.Printer().setOutputFileName(q(pdf));

    dialogs.answerPrint(true, false);
    window.PrintListing1->trigger();
    // The text after << is evaluated only when the assertion fails, so messages()[0] is not read
    // from an empty list.
    ASSERT_TRUE(messages().empty()) << messages()[0].text.toStdString();
    ASSERT_TRUE(entryExists(pdf));

    QProcess extract;
    // "-layout" keeps both columns of a row on one line, and the lone "-" sends the text to
    // standard output.
    extract.start(pdftotext, {QStringLiteral("-layout"), q(pdf), QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(30000));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Column gaps shrink to single blanks, so the comparison does not depend on the exact
        // spacing of the print; lines left empty are then dropped.
        line = line.simplified();
    }
    lines.removeAll(QString());
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_EQ(lines[0], q(source.path() + "/*.* " + target.path() + "/*.*"));
    // only.pas has no partner, so its line ends after the source's time, while unit1.pas shows
    // both sides, one minute apart.
    EXPECT_EQ(lines[1], QStringLiteral("only.pas 7 3/07/95 2:05pm"));
    EXPECT_EQ(lines[2],
              QStringLiteral("unit1.pas 1234 3/07/95 2:05pm unit1.pas 99 3/07/95 2:04pm"));
}

TEST_F(WMatchOperationsTest, PrinterSetupOnlyShowsThePrinterSetupDialog) {
    source.file("a.pas", 1, day);
    chooseSides();
    const Comparison before = window.comparison;
    dialogs.answerPrinterSetup(true);
    window.PrinterSetup1->trigger();
    // A single recorded call shows that the setup command neither prints nor asks for anything
    // else.
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].type, DialogCall::Type::PrinterSetup);
    EXPECT_EQ(window.comparison.text(sourceColumn, 0), before.text(sourceColumn, 0));
}

} // namespace
} // namespace qb::dircompare
