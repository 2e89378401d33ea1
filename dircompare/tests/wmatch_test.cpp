// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/fWMatch.h"

#include "comparisonfolder.h"
#include "dircompare/comparisongrid.h"
#include "dircompare/window/captionpanel.h"
#include "dircompare/window/stringgrid.h"
#include "platform/core/dosstamp.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/gauge.h"
#include "platform/ui/scripteddialogs.h"
#include "scriptedchooser.h"
#include "testsupport/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qb::dircompare {
namespace {

using testing::ComparisonFolder;
using testing::localTime;
using testing::ScriptedChooser;

// Two packed stamps one minute apart, well beyond the two-second step of DOS times, so the sides
// they go on compare as older and newer.
const std::int32_t older = packDosStamp({1995, 3, 7, 14, 4, 0});
const std::int32_t newer = packDosStamp({1995, 3, 7, 14, 5, 0});

// Each test gets its own shown window. Files reach it either from real directories picked through
// the scripted chooser, or straight into its two lists through showSides. After that the test acts
// by mouse, key, menu or handler call and reads the result back from the grid, the panels and the
// comparison behind them.
class WMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        // Clicks, column widths and grabbed pixels only mean something once the window is on
        // screen. A failed assertion here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Runs after each test, so a message box recorded by the scripted dialogs fails a test that
    // never mentions boxes itself.
    void TearDown() override { EXPECT_TRUE(dialogs.messages().empty()) << "no box expected"; }

    // Fills both sides without touching the disk and pairs them.
    void showSides(std::initializer_list<Entry> source, std::initializer_list<Entry> target) {
        // Emptying both lists first lets a test call this a second time with other files, as the
        // space bar test does for its last-row case.
        window.SourceList.clear();
        window.TargetList.clear();
        window.SourceList.addAll(source);
        window.TargetList.addAll(target);
        // Changing the lists does not touch the grid by itself. The rows, and with them the marks,
        // are rebuilt only when matching runs.
        window.Match();
    }

    TStringGrid& grid() { return *window.StringGrid1; }
    // Returns the full text held by the cell, which can be longer than what is painted; shownText
    // gives the shortened form.
    QString text(int col, int row) { return grid().cellText(col, row); }
    // Asks the comparison and not the grid text, because an unmarked row can hold either an empty
    // string or a single space in its mark column.
    bool marked(int row) { return isMarked(window.comparison, row); }

    // The window is constructed from the chooser and the dialogs, so they have to be declared
    // before it. Members are destroyed in reverse order, which also makes the window go first.
    ScriptedDialogs dialogs;
    ScriptedChooser chooser;
    TFormWMatch window{chooser, dialogs};
};

TEST_F(WMatchTest, MenuAndButtonsReadAsTheToolboxHasThem) {
    QStringList items;
    for (const QAction* action : window.Fichier1->actions()) {
        // A dash stands in for each separator, so the list checks where the groups are split as
        // well as the order of the entries.
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(window.Fichier1->title(), QStringLiteral("&Fichier"));
    EXPECT_EQ(items,
              QStringList({"Répertoire &Source...", "Répertoire Des&tination...", "&Copie...",
                           "&Déplace...", "&Efface...", "Per&mute", "Sé&lectionne Tout",
                           "Sélectionne Rie&n", "-", "Im&prime Listing...",
                           "Co&nfiguration Imprimante...", "-", "&Quitter"}));
    const std::pair<TExplorerButton*, const char*> hints[] = {
        {window.SpeedCopyBtn, "Copie"},
        {window.SpeedMoveBtn, "Déplace"},
        {window.SpeedDeleteBtn, "Efface"},
        {window.SpeedSwapBtn, "Permute"},
        {window.SpeedMarkBtn, "Sélectionne tout"},
        {window.SpeedUnMarkBtn, "Sélectionne rien"},
        {window.SpeedSourceBtn, "Répertoire source"},
        {window.SpeedTargetBtn, "Répertoire destination"},
    };
    for (const auto& [button, hint] : hints) {
        EXPECT_EQ(button->hint(), QString::fromUtf8(hint));
    }
    EXPECT_EQ(window.AllFiles->text(), QStringLiteral("&Tous fichiers"));
    EXPECT_EQ(window.DifferentFiles->text(), QStringLiteral("Fichiers D&ifferents"));
    EXPECT_EQ(window.AlikeFiles->text(), QStringLiteral("Fichiers &semblables"));
    EXPECT_TRUE(window.AllFiles->isChecked());
    EXPECT_FALSE(window.Gauge1->isVisible());
    // The target mark column exists in the comparison but has no width, so it can hold marks that
    // are not seen.
    EXPECT_EQ(grid().colWidth(targetMarkColumn), 0);
    EXPECT_EQ(grid().defaultRowHeight(), 18);
    // The grid has one row even before any matching; an empty comparison has the same single blank
    // row.
    EXPECT_EQ(grid().rowCount(), 1);
}

// Follows two directories on disk through all three modes. The files are chosen so that each rule
// shows: one name on each side only, one name differing only in case, one pair with equal stamps
// but different sizes, and one pair with different stamps.
TEST_F(WMatchTest, ChoosesTwoRealDirectoriesAndPairsThemInEachMode) {
    ComparisonFolder source;
    ComparisonFolder target;
    source.file("Unit1.pas", 1234, localTime(1995, 3, 7, 14, 5, 30));
    source.file("same.txt", 0, localTime(2001, 11, 23, 0, 30));
    source.file("only_src.dat", 5, localTime(2000, 1, 1, 12, 0));
    source.file("README", 1, localTime(1999, 6, 1, 9, 0));
    // The subdirectory and the dot file below must not be listed: six entries are created here,
    // yet the source count is expected to be 4.
    source.directory("sub");
    source.file(".hidden", 1, localTime(1999, 6, 1, 9, 0));
    target.file("Unit1.pas", 10, localTime(1995, 3, 7, 14, 4));
    target.file("same.txt", 99, localTime(2001, 11, 23, 0, 30));
    target.file("only_tgt.dat", 5, localTime(2000, 1, 1, 12, 0));
    target.file("readme", 1, localTime(1999, 6, 1, 9, 0));

    EXPECT_EQ(chooser.currentMask, QStringLiteral("*.*")) << "set when the window was shown";
    chooser.answerOk(QString::fromStdString(source.path()), QStringLiteral("*.*"));
    QTest::mouseClick(window.SpeedSourceBtn, Qt::LeftButton);
    EXPECT_EQ(window.SourcePanel->caption(), QString::fromStdString(source.path() + "/*.*"));
    // With no target chosen yet, each of the four source files takes a row of its own.
    EXPECT_EQ(grid().rowCount(), 4);
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("4 Fichier(s)"));
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("0 Fichier(s)"));

    chooser.answerOk(QString::fromStdString(target.path()), QStringLiteral("*.*"));
    // The source was chosen with its button and the target goes through the menu, so both ways in
    // are covered.
    window.TargetDirectory1->trigger();
    EXPECT_EQ(window.TargetPanel->caption(), QString::fromStdString(target.path() + "/*.*"));

    const std::int32_t unitSource = dosStampFromTime(localTime(1995, 3, 7, 14, 5, 30));
    const std::int32_t unitTarget = dosStampFromTime(localTime(1995, 3, 7, 14, 4));
    const std::int32_t same = dosStampFromTime(localTime(2001, 11, 23, 0, 30));
    // One expected grid row. A null name means that side is blank, and both values are the stamps
    // the grid keeps for comparing the pair.
    struct Row {
        const char* source;
        const char* target;
        std::int32_t sourceValue, targetValue;
    };
    // The order ignores case, so README sorts between only_tgt.dat and same.txt, but pairing does
    // not, so README and readme stay on separate rows. A file without a partner has 0 on both
    // sides, even on the side where it exists.
    const Row all[] = {
        {"only_src.dat", nullptr, 0, 0},
        {nullptr, "only_tgt.dat", 0, 0},
        {"README", nullptr, 0, 0},
        {nullptr, "readme", 0, 0},
        {"same.txt", "same.txt", same, same},
        {"Unit1.pas", "Unit1.pas", unitSource, unitTarget},
    };
    const auto expectRows = [&](const Row* rows, int count) {
        // Inside a lambda a failed assertion leaves only the lambda. That is enough to keep the
        // loop from reading rows that do not exist, while the test itself goes on.
        ASSERT_EQ(grid().rowCount(), count);
        for (int r = 0; r < count; ++r) {
            SCOPED_TRACE(r);
            const auto side = [&](int col, const char* name) {
                if (name == nullptr) {
                    // A missing file is shown as a single space and not as an empty string.
                    EXPECT_EQ(text(col, r), QStringLiteral(" "));
                } else {
                    EXPECT_EQ(window.comparison.cell(col, r).name, name);
                    EXPECT_TRUE(text(col, r).startsWith(QStringLiteral(" ") +
                                                        QString::fromUtf8(name) + ' '));
                    // 44 is the length of the line spelled out further down: a leading space, 12
                    // characters for the name, then 31 for size, date and time.
                    EXPECT_GE(text(col, r).size(), 44);
                }
            };
            side(sourceColumn, rows[r].source);
            side(targetColumn, rows[r].target);
            EXPECT_EQ(grid().cellValue(sourceColumn, r), rows[r].sourceValue);
            EXPECT_EQ(grid().cellValue(targetColumn, r), rows[r].targetValue);
        }
    };
    expectRows(all, 6);
    // The file was stamped 14:05:30; the line shows a 12-hour time without the seconds.
    EXPECT_EQ(text(sourceColumn, 5),
              QStringLiteral(" Unit1.pas          1234   3/07/95   2:05pm "));
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("4 Fichier(s)"));
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("4 Fichier(s)"));

    QTest::mouseClick(window.DifferentFiles, Qt::LeftButton);
    // Files without a partner count as different, so only same.txt drops out. Its sizes are 0 and
    // 99 while its stamps are equal, which shows that size plays no part. The source count becomes
    // 3: only_src.dat, README and Unit1.pas.
    const Row different[] = {all[0], all[1], all[2], all[3], all[5]};
    expectRows(different, 5);
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("3 Fichier(s)"));

    QTest::mouseClick(window.AlikeFiles, Qt::LeftButton);
    // Alike here means the same name on both sides, whatever the stamps, so Unit1.pas appears in
    // this mode as well as in the previous one.
    const Row alike[] = {all[4], all[5]};
    expectRows(alike, 2);
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("2 Fichier(s)"));

    // Reopening a side presets the chooser with that side's directory and mask.
    chooser.answerCancel();
    // A different mask is planted in the chooser so that the expected *.* can only come from the
    // side being reopened.
    chooser.currentMask = QStringLiteral("*.BAK");
    window.SourceDirectoryBtnClick();
    ASSERT_FALSE(chooser.shown.empty());
    EXPECT_EQ(chooser.shown.back().directory, QString::fromStdString(source.path() + "/"));
    EXPECT_EQ(chooser.shown.back().mask, QStringLiteral("*.*"));
    expectRows(alike, 2);
}

TEST_F(WMatchTest, CancelAndAnEmptySideLeaveEverythingAsItWas) {
    chooser.currentDirectory = QStringLiteral("/where/it/was");
    chooser.currentMask = QStringLiteral("*.PAS");
    chooser.answerCancel();
    window.SourceDirectoryBtnClick();
    ASSERT_EQ(chooser.shown.size(), 1u);
    EXPECT_EQ(chooser.shown[0].directory, QStringLiteral("/where/it/was"))
        << "an empty side opens the chooser where it was left";
    EXPECT_EQ(chooser.shown[0].mask, QStringLiteral("*.PAS"));
    EXPECT_EQ(window.SourcePanel->caption(), QString());
    // The count stays empty and does not become "0 Fichier(s)": a cancelled choice reads no
    // directory, unlike a directory with no matching file.
    EXPECT_EQ(window.SourceFiles->caption(), QString());
}

// The side still remembers a directory that is removed between two openings. The chooser must then
// start on the parent, and the mask is kept.
TEST_F(WMatchTest, ASideWhoseDirectoryHasGoneReopensOnItsParent) {
    ComparisonFolder dir;
    const std::string gone = dir.directory("gone");
    chooser.answerOk(QString::fromStdString(gone), QStringLiteral("*.PAS"));
    window.SourceDirectoryBtnClick();
    // rmdir removes only empty directories, which this one is; the assertion makes sure it is
    // really gone before the second opening.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    chooser.answerCancel();
    window.SourceDirectoryBtnClick();
    EXPECT_EQ(chooser.shown.back().directory, QString::fromStdString(dir.path()));
    EXPECT_EQ(chooser.shown.back().mask, QStringLiteral("*.PAS"));
}

// Joining directory and mask with a slash would give two of them for the root. The mask matches no
// file, so the count does not depend on the machine.
TEST_F(WMatchTest, RootAndMaskMakeOneSlash) {
    chooser.answerOk(QStringLiteral("/"), QStringLiteral("*.nothing-has-this"));
    window.SourceDirectoryBtnClick();
    EXPECT_EQ(window.SourcePanel->caption(), QStringLiteral("/*.nothing-has-this"));
    EXPECT_EQ(window.SourceFiles->caption(), QStringLiteral("0 Fichier(s)"));
}

TEST_F(WMatchTest, ShowingAgainKeepsTheGridButStartsEmptyLists) {
    showSides({makeEntry("a.pas", 1, older), makeEntry("b.pas", 1, older)},
              {makeEntry("a.pas", 1, newer)});
    window.SourcePanel->setCaption(QStringLiteral("/old/*.*"));
    window.TargetPanel->setCaption(QStringLiteral("/other/*.*"));
    chooser.currentMask = QStringLiteral("*.TXT");
    // SetUp has already shown the window once; hiding and showing it runs the show handling again,
    // now with lists, captions and mask that it could change.
    window.hide();
    window.show();
    EXPECT_EQ(chooser.currentMask, QStringLiteral("*.*"));
    EXPECT_TRUE(window.SourceList.empty());
    EXPECT_TRUE(window.TargetList.empty());
    EXPECT_EQ(grid().rowCount(), 2) << "the previous comparison is still shown";
    EXPECT_EQ(window.TargetPanel->caption(), QStringLiteral("/other/*.*"));

    // A new source is now paired with an empty target list.
    ComparisonFolder source;
    source.file("a.pas", 1, localTime(1995, 3, 7, 14, 4));
    chooser.answerOk(QString::fromStdString(source.path()), QStringLiteral("*.*"));
    window.SourceDirectoryBtnClick();
    // Had the old lists survived, a.pas would have found its former target partner and the target
    // cell would not be blank.
    ASSERT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(text(targetColumn, 0), QStringLiteral(" "));
    EXPECT_EQ(window.TargetFiles->caption(), QStringLiteral("0 Fichier(s)"));
}

// Marks live in the rows that matching rebuilds, so a needless match would lose them. A click on a
// radio button that is already checked must therefore do nothing, while leaving a mode and coming
// back does match again.
TEST_F(WMatchTest, ClickingTheModeThatIsOnKeepsTheMarks) {
    showSides({makeEntry("a.pas", 1, older), makeEntry("b.pas", 1, older)}, {});
    window.SpeedMarkBtnClick();
    ASSERT_TRUE(marked(0));
    QTest::mouseClick(window.AllFiles, Qt::LeftButton);
    EXPECT_TRUE(marked(0)) << "no matching ran";
    QTest::mouseClick(window.AlikeFiles, Qt::LeftButton);
    QTest::mouseClick(window.AllFiles, Qt::LeftButton);
    EXPECT_FALSE(marked(0)) << "a mode that became on matched again";
}

// Space toggles the mark of the current row and then moves down, or up when Shift is the only
// modifier. At either end of the grid the row stays.
TEST_F(WMatchTest, SpaceTogglesAndMovesByTheShiftRules) {
    showSides({makeEntry("a", 1, older), makeEntry("b", 1, older), makeEntry("c", 1, older)},
              {makeEntry("d", 1, older)});
    ASSERT_EQ(grid().rowCount(), 4);
    struct Step {
        Qt::KeyboardModifiers modifiers;
        int rowBefore;
        bool markedAfter;
        int rowAfter;
    };
    // Marks carry over from step to step. Row 1 is marked by the second step, cleared by the
    // fourth and marked again by the seventh; row 0 is marked, cleared and marked by the first,
    // fifth and sixth.
    const Step steps[] = {
        {Qt::NoModifier, 0, true, 1},
        {Qt::NoModifier, 1, true, 2},
        {Qt::ShiftModifier, 2, true, 1},
        {Qt::ShiftModifier, 1, false, 0},
        {Qt::ShiftModifier, 0, false, 0},                      // first row: toggles and stays
        {Qt::ControlModifier | Qt::ShiftModifier, 0, true, 1}, // not Shift alone: down
        {Qt::AltModifier | Qt::ShiftModifier, 1, true, 2},
        {Qt::NoModifier, 3, false, 3}, // last row, target only: nothing to mark, stays
    };
    for (const Step& s : steps) {
        // Placing the current cell before each key press keeps one step's move from deciding where
        // the next one starts.
        grid().setCurrentCell(sourceColumn, s.rowBefore);
        QTest::keyClick(&grid(), Qt::Key_Space, s.modifiers);
        EXPECT_EQ(marked(s.rowBefore), s.markedAfter) << s.rowBefore;
        EXPECT_EQ(grid().row(), s.rowAfter) << s.rowBefore;
        EXPECT_EQ(grid().col(), sourceColumn);
    }
    // Space on a marked last row: the mark goes, the row stays.
    showSides({makeEntry("a", 1, older), makeEntry("b", 1, older)}, {});
    // The new pairing has no marks, so this single press sets the one on row 1. There is no row
    // below to move to.
    grid().setCurrentCell(sourceColumn, 1);
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(grid().row(), 1);
}

TEST_F(WMatchTest, DoubleClickTogglesOnlyRowsWithASourceFile) {
    showSides({makeEntry("a", 1, older)}, {makeEntry("b", 1, older)});
    grid().setCurrentCell(targetColumn, 1);
    // The rectangle is in viewport coordinates, so the double click has to be sent to the viewport
    // and not to the grid.
    const QRect blankSource = grid().visualRect(grid().model()->index(1, targetColumn));
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, blankSource.center());
    EXPECT_EQ(text(sourceMarkColumn, 1), QString()) << "the source side is the blank marker";

    grid().setCurrentCell(sourceColumn, 0);
    // Space marks row 0 and moves on to row 1, so the double click below also has to bring the
    // current row back to 0, where it stays.
    QTest::keyClick(&grid(), Qt::Key_Space);
    ASSERT_TRUE(marked(0));
    const QRect line = grid().visualRect(grid().model()->index(0, sourceColumn));
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(grid().row(), 0);
    // Toggling a mark off leaves a space in the cell, whereas a row never marked, or cleared by
    // unmark all, has an empty string.
    EXPECT_EQ(text(sourceMarkColumn, 0), QStringLiteral(" "));
}

// The zero-width target mark column lies between the source and target columns. An arrow that
// stopped there would make the current cell vanish, so left and right step over it, and the outer
// columns hold the cursor.
TEST_F(WMatchTest, ArrowsJumpOverTheHiddenColumn) {
    showSides({makeEntry("a", 1, older)}, {makeEntry("a", 1, older)});
    struct Move {
        int from;
        Qt::Key key;
        int to;
    };
    const Move moves[] = {
        {sourceColumn, Qt::Key_Right, targetColumn},
        {targetColumn, Qt::Key_Left, sourceColumn},
        {sourceMarkColumn, Qt::Key_Right, sourceColumn},
        {sourceColumn, Qt::Key_Left, sourceMarkColumn},
        {targetColumn, Qt::Key_Right, targetColumn},
        {sourceMarkColumn, Qt::Key_Left, sourceMarkColumn},
    };
    for (const Move& m : moves) {
        grid().setCurrentCell(m.from, 0);
        QTest::keyClick(&grid(), m.key);
        EXPECT_EQ(grid().col(), m.to) << m.from << " " << m.key;
    }
}

TEST_F(WMatchTest, MarkAllAndUnmarkAllFromButtonsAndMenu) {
    showSides({makeEntry("a", 1, older), makeEntry("c", 1, older)}, {makeEntry("b", 1, older)});
    QTest::mouseClick(window.SpeedMarkBtn, Qt::LeftButton);
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1)) << "a row with only a target file";
    EXPECT_TRUE(marked(2));
    // Sets a mark in the hidden column directly in the comparison, so that unmark all has
    // something to clear on the target side too.
    window.changeComparison([](Comparison& c) { c.setMark(targetMarkColumn, 2, true); });
    window.UnMarkAll1->trigger();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(text(sourceMarkColumn, r), QString());
        EXPECT_EQ(text(targetMarkColumn, r), QString());
    }
    window.MarkAll1->trigger();
    EXPECT_TRUE(marked(2));

    // Matching two empty lists still leaves one row, and marking all must not treat it as a file.
    showSides({}, {});
    QTest::mouseClick(window.SpeedMarkBtn, Qt::LeftButton);
    EXPECT_FALSE(marked(0)) << "the single empty row";
}

// Pixels of the grid as the user sees them.
int countPixels(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& test) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += test(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(WMatchTest, DrawsTheNewerFileInBlueAndTheMarkAsACheck) {
    // Covers the three cases for colour: a pair whose source is newer, a pair with equal stamps,
    // and a file with the newer stamp but nothing to compare it with. Only the first may turn
    // blue.
    showSides({makeEntry("newer.pas", 1, newer), makeEntry("equal.pas", 1, older),
               makeEntry("alone.pas", 1, newer)},
              {makeEntry("newer.pas", 1, older), makeEntry("equal.pas", 1, older)});
    // Rows: alone.pas (source only), equal.pas, newer.pas.
    window.changeComparison([](Comparison& c) { toggleMark(c, 0); });
    grid().setCurrentCell(sourceMarkColumn, 1);
    grid().clearFocus();
    grid().setCurrentCell(targetMarkColumn, 1); // nowhere to be seen: no selection colour
    const QImage image = grid().viewport()->grab().toImage();
    const auto cellRect = [&](int col, int row) {
        return grid().visualRect(grid().model()->index(row, col));
    };
    // Only strong blue passes, so smoothed edge pixels of the letters may be missed; the checks
    // ask for more than 20 pixels and not an exact number.
    const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    // Pure blue has a lightness of about 127, so blue text does not count as dark and the two
    // tests stay apart.
    const auto dark = [](QColor c) { return c.lightness() < 80; };
    EXPECT_GT(countPixels(image, cellRect(sourceColumn, 2), blue), 20) << "the newer source";
    EXPECT_EQ(countPixels(image, cellRect(targetColumn, 2), blue), 0);
    EXPECT_GT(countPixels(image, cellRect(targetColumn, 2), dark), 20) << "plain black text";
    EXPECT_EQ(countPixels(image, cellRect(sourceColumn, 1), blue), 0) << "equal stamps";
    EXPECT_EQ(countPixels(image, cellRect(targetColumn, 1), blue), 0);
    EXPECT_EQ(countPixels(image, cellRect(sourceColumn, 0), blue), 0) << "no partner";
    EXPECT_GT(countPixels(image, cellRect(sourceMarkColumn, 0), dark), 5) << "the check mark";
    EXPECT_EQ(countPixels(image, cellRect(sourceMarkColumn, 1), dark), 0);
}

TEST_F(WMatchTest, ALongNameIsCutInItsMiddleAndSizeAndDateKeepTheirColumns) {
    // The name is UTF-8 and the two escapes are a single letter. An escape ends at the first
    // character that is not a hex digit, here the s.
    const std::string longName = "un nom de fichier vraiment tr\xC3\xA8s long.pas";
    showSides({makeEntry("court.pas", 1234, older), makeEntry("d123456789.pas", 1234, older),
               makeEntry(longName, 1234, older)},
              {});
    // Rows: court.pas, d123456789.pas, the long name.
    const QString shown = grid().shownText(sourceColumn, 2);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral(" un nom"))) << shown.toStdString();
    // All three files have the same size and stamp, so the last 31 characters of the short line
    // are also the tail the cut line must end with.
    EXPECT_TRUE(shown.endsWith(text(sourceColumn, 0).right(31))) << shown.toStdString();
    EXPECT_EQ(text(sourceColumn, 2).toStdString(), makeEntry(longName, 1234, older).line())
        << "the cell keeps the whole line";

    // On the screen the tails of the three rows are the same pixels, column for column.
    grid().clearFocus();
    // Moves the current cell out of the source column, so that no selection colour makes one tail
    // differ from the others.
    grid().setCurrentCell(targetColumn, 0);
    const QImage image = grid().viewport()->grab().toImage();
    const auto tailOf = [&](int row) {
        const QRect cell = grid().visualRect(grid().model()->index(row, sourceColumn));
        const int character = QFontMetrics(grid().font()).horizontalAdvance(QLatin1Char('0'));
        // From the size field on, past the space where a bold last letter of a name may reach.
        const int nameEnd = cell.left() + 2 + static_cast<int>(shown.size() - 30) * character;
        return image.copy(nameEnd, cell.top(), cell.right() - nameEnd, cell.height());
    };
    // Two null images compare equal, so without this check an empty copy could let the comparisons
    // below pass.
    ASSERT_FALSE(tailOf(0).isNull());
    // At 14 characters this name is two longer than the name field, yet size and date must not
    // shift to the right.
    EXPECT_EQ(tailOf(1), tailOf(0)) << "a name of 14 characters";
    EXPECT_EQ(tailOf(2), tailOf(0)) << "the long name";

    // Hovering the cut line shows it whole.
    const QRect cell = grid().visualRect(grid().model()->index(2, sourceColumn));
    // The tooltip event is sent by hand, which avoids waiting for the hover delay.
    QHelpEvent hover(QEvent::ToolTip, cell.center(), grid().viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid().viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), text(sourceColumn, 2));
}

TEST_F(WMatchTest, PanelsFollowTheColumnsWithAndWithoutTheScrollBar) {
    const auto expectAligned = [&] {
        const int client = grid().clientWidth();
        const int columns = grid().colWidth(sourceMarkColumn) + grid().colWidth(sourceColumn) + 2;
        // With a client width of 400 both file columns get (400 - 21) / 2 = 189. The source panel
        // is then 18 + 189 + 2 = 209 wide, and the target panel takes the remaining 191, including
        // the pixel lost in the division. For a width of 19 the formula gives -1, which the limit
        // turns into 0.
        EXPECT_EQ(grid().colWidth(sourceColumn), std::max(0, (client - 18 - 3) / 2));
        EXPECT_EQ(grid().colWidth(targetColumn), grid().colWidth(sourceColumn));
        EXPECT_EQ(grid().colWidth(sourceMarkColumn), 18);
        EXPECT_EQ(window.SourcePanel->width(), columns);
        EXPECT_EQ(window.TargetPanel->x(), columns);
        EXPECT_EQ(window.TargetPanel->x() + window.TargetPanel->width(), client);
        EXPECT_EQ(window.SourceFiles->geometry(), window.SourcePanel->geometry());
        EXPECT_EQ(window.TargetFiles->geometry(), window.TargetPanel->geometry());
        // On screen, the target panel starts where the target column starts.
        const QRect target = grid().visualRect(grid().model()->index(0, targetColumn));
        // Grid and panel positions are both mapped to the window, since each is otherwise relative
        // to its own parent.
        EXPECT_EQ(grid().viewport()->mapTo(&window, target.topLeft()).x(),
                  window.TargetPanel->mapTo(&window, QPoint(0, 0)).x());
    };
    showSides({makeEntry("a", 1, older)}, {});
    ASSERT_FALSE(grid().verticalScrollBar()->isVisible());
    const int wide = grid().clientWidth();
    expectAligned();

    std::vector<Entry> many;
    for (int i = 0; i < 200; ++i) {
        many.push_back(makeEntry("file" + std::to_string(i), 1, older));
    }
    window.SourceList.addAll(many);
    window.Match();
    // The scroll bar may appear only after pending events are handled, so the test waits before
    // measuring. It takes room from the client width, and the panels must follow the narrower
    // columns.
    ASSERT_TRUE(qb::testing::waitUntil([&] { return grid().verticalScrollBar()->isVisible(); }));
    EXPECT_LT(grid().clientWidth(), wide);
    expectAligned();

    // As narrow as the window goes: the toolbar is cut, the columns still share what is left.
    window.resize(12, 300);
    ASSERT_TRUE(qb::testing::waitUntil([&] { return grid().clientWidth() < 100; }));
    expectAligned();
}

TEST_F(WMatchTest, QuitClosesTheWindow) {
    window.Exit1->trigger();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace qb::dircompare
