// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/datetime.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filtercombobox.h"
#include "platform/ui/headerbar.h"
#include "platform/ui/scripteddialogs.h"
#include "platform/ui/spinedit.h"
#include "testsupport/waitfor.h"
#include "timestamp/tests/settings.h"
#include "timestamp/tests/touchfolder.h"
#include "timestamp/window/fTouch.h"

#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qb::testing::timesOf;
using qb::testing::TouchFolder;

// Drives the real window with clicks and typed fields over files in a directory of the test's own,
// then checks the lists, the buttons, the dialogs raised and the files' times. A test first calls
// open(), which makes the files and then the window, fills the target list and calls run(). Before
// each file of a run the window calls back into pump(), and from there onPump lets the test look
// or act in the middle of the run. The window refers to the fixture's dialogs and settings, so
// both must outlive it.
QStringList entriesOf(const QListWidget* list) {
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names.append(list->item(row)->text());
    }
    return names;
}

// The entries a list shows on the screen now, counted as the bands of text in what the window
// last painted: a list whose items changed but was not painted again shows the old ones.
int shownEntries(const QListWidget* list) {
    const QWidget* viewport = list->viewport();
    // The grab below starts from the top-level window, so the viewport's corner is needed in that
    // window's coordinates.
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    // Takes the pixels from the screen. Rendering the widget afresh would paint the current items
    // and so hide a missing repaint.
    const QImage shot = viewport->window()
                            ->screen()
                            ->grabWindow(viewport->window()->winId(), at.x(), at.y(),
                                         viewport->width(), viewport->height())
                            .toImage();
    // A band begins at a dark row that follows a light one: rows light, dark, dark, light, dark
    // give 2. Two entries count apart only if a light row lies between them.
    int bands = 0;
    bool inText = false;
    for (int y = 0; y < shot.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < shot.width() && !dark; ++x) {
            // qGray runs from 0 (black) to 255 (white), so one pixel in the darker half marks the
            // row as text. This relies on dark text over a light background.
            dark = qGray(shot.pixel(x, y)) < 128;
        }
        bands += dark && !inText ? 1 : 0;
        inText = dark;
    }
    return bands;
}

// Breaks the time down in the local zone, the one the stamps are made in.
std::tm localFieldsOf(std::time_t t) {
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

// The fixture for all window tests. The order of its members matters: form comes after the
// directory, settings and dialogs it works with, so it would also be destroyed before them.
class TouchWindow : public ::testing::Test {
protected:
    TouchWindow() {
        // The directory list starts at the current directory: the test's own.
        EXPECT_EQ(::chdir(dir.path().c_str()), 0);
    }
    ~TouchWindow() override {
        // The window goes while the objects it refers to, and the directory it shows, still exist.
        form.reset();
        // The list made the test's directory current; it is about to be removed.
        EXPECT_EQ(::chdir("/"), 0);
    }

    // Makes the window over files of these names, each with the old stamp.
    void open(std::initializer_list<const char*> names) {
        // The files must exist before the window does, so that its first reading of the directory
        // lists them.
        for (const char* name : names) {
            dir.file(name);
        }
        form = std::make_unique<TFormTouch>(dialogs, settings, [this] { pump(); });
        form->show();
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(form->DirectoryListBox->directory().toStdString(), dir.path());
    }

    // Stands in for the application's message processing. The count goes up first, so onPump gets
    // 1 before the first file, 2 before the second; at call n of an undisturbed run, n - 1 files
    // are done.
    void pump() {
        ++pumpCalls;
        // Events are processed before the hook, so the hook sees the window after its pending
        // events have been handled.
        qb::processMessages();
        if (onPump) {
            onPump(pumpCalls);
        }
    }

    // A real mouse event, not a direct call of the handler: it passes through the connected guard,
    // so a failure ends in the dialogs instead of being thrown into the test.
    void click(qb::TExplorerButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Moves what the file list shows now, which may be less than the directory holds when a filter
    // is set.
    void addAll() {
        click(form->BtnAddAll);
        ASSERT_TRUE(form->BtnTouch->isEnabled());
    }

    void run() {
        // Each run numbers its files from 1 again, which hooks that wait for call 2 count on.
        pumpCalls = 0;
        // The click returns once the run is over, so a test can check the results on the next
        // line.
        click(form->BtnTouch);
    }

    // Today at that time, with the second as a DOS stamp holds it; a run that crosses
    // midnight may stamp either day.
    void expectStampedAt(const char* name, int hour, int minute, int second) {
        SCOPED_TRACE(name);
        const std::tm stamp = localFieldsOf(timesOf(dir / name).modified);
        // Both days are usually the same, and the set then holds one entry.
        const std::set<std::tuple<int, int, int>> days = {
            {dayBefore.year, dayBefore.month, dayBefore.day},
            {qb::DateTime::now().year, qb::DateTime::now().month, qb::DateTime::now().day}};
        // tm_year counts from 1900 and tm_mon from 0: 124 and 4 are May 2024.
        EXPECT_TRUE(days.count({stamp.tm_year + 1900, stamp.tm_mon + 1, stamp.tm_mday}));
        EXPECT_EQ(stamp.tm_hour, hour);
        EXPECT_EQ(stamp.tm_min, minute);
        EXPECT_EQ(stamp.tm_sec, second);
    }

    void expectUnstamped(const char* name) {
        // Compares the whole time, so a change of even one second shows.
        EXPECT_EQ(timesOf(dir / name).modified, TouchFolder::oldStamp) << name;
    }

    void expectIdle() {
        EXPECT_FALSE(form->BtnStop->isEnabled());
        // A null override cursor means that each hourglass set has been taken back.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    TouchFolder dir;
    qb::FormatSettings settings = qb::testing::frenchSettings();
    qb::ScriptedDialogs dialogs;
    std::unique_ptr<TFormTouch> form;
    int pumpCalls = 0;
    // May be empty; pump() then only counts and processes events.
    std::function<void(int)> onPump;
    // Read when the fixture is made, hence before any run of the test.
    qb::DateTime dayBefore = qb::DateTime::now();
};

// No field is touched here: 23, 0 and 0 are the values the window starts with.
TEST_F(TouchWindow, ARunStampsEveryFileTodayAtTheInitialTwentyThreeHundred) {
    open({"A.PAS", "B.PAS", "C.PAS"});
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    EXPECT_FALSE(form->BtnStop->isEnabled());
    addAll();
    EXPECT_EQ(form->FileListBox->count(), 0);

    bool stopEnabledDuringRun = false;
    bool hourglassDuringRun = false;
    onPump = [&](int) {
        // Each call overwrites the flags, so the checks after the run see the state before the
        // third and last file.
        stopEnabledDuringRun = form->BtnStop->isEnabled();
        hourglassDuringRun = QGuiApplication::overrideCursor() != nullptr;
    };
    run();

    for (const char* name : {"A.PAS", "B.PAS", "C.PAS"}) {
        expectStampedAt(name, 23, 0, 0);
    }
    EXPECT_TRUE(stopEnabledDuringRun);
    EXPECT_TRUE(hourglassDuringRun);
    EXPECT_EQ(pumpCalls, 3) << "messages are processed before each file";
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    // The entries come back in the order in which they were stamped.
    EXPECT_EQ(entriesOf(form->FileListBox), (QStringList{"A.PAS", "B.PAS", "C.PAS"}));
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    expectIdle();
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(TouchWindow, BothListsShowEachEntryMovingBackDuringTheRun) {
    open({"A.PAS", "B.PAS", "C.PAS", "D.PAS"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    addAll();
    // Waits for the four entries to be painted; otherwise the first pair noted could come from an
    // older picture.
    ASSERT_TRUE(qb::testing::waitUntil([&] { return shownEntries(form->SelectedListBox) == 4; }));
    std::vector<std::pair<int, int>> shown; // target list, file list, before each file
    onPump = [&](int) {
        shown.emplace_back(shownEntries(form->SelectedListBox), shownEntries(form->FileListBox));
    };
    run();
    // Before the third file, two entries have moved, hence {2, 2}. The state after the last file,
    // {0, 4}, is not noted, as no call follows it.
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{4, 0}, {3, 1}, {2, 2}, {1, 3}}));
}

TEST_F(TouchWindow, TheBuildSecondIsStoredInUnitsOfTwo) {
    open({"MAIN.EXE"});
    // The packed time counts seconds in twos: 5 is held as 2 units and comes back as 4. An empty
    // field counts as 0.
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"5", 4}, {"59", 58}, {"0", 0}, {"", 0}};
    // One file serves all the cases, because each run puts it back into the file list for the next
    // addAll().
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->HourSpinEdit->setText(QStringLiteral("1"));
        form->MinuteSpinEdit->setText(QStringLiteral("7"));
        form->SecSpinEdit->setText(QString::fromLatin1(c.typed));
        addAll();
        run();
        expectStampedAt("MAIN.EXE", 1, 7, c.stored);
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(TouchWindow, StopLeavesTheRestInTheTargetListForTheNextRun) {
    open({"A.DLL", "B.DLL", "C.DLL", "D.DLL"});
    addAll();
    // Before the second file, the user's click on the stop button comes in.
    onPump = [&](int call) {
        // A.DLL is done by now and B.DLL is still in the target list, so the stop must leave it
        // there.
        if (call == 2) {
            click(form->BtnStop);
        }
    };
    run();

    expectStampedAt("A.DLL", 23, 0, 0);
    for (const char* name : {"B.DLL", "C.DLL", "D.DLL"}) {
        expectUnstamped(name);
    }
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"B.DLL", "C.DLL", "D.DLL"}));
    EXPECT_EQ(entriesOf(form->FileListBox), (QStringList{"A.DLL"}));
    EXPECT_TRUE(form->BtnTouch->isEnabled());
    expectIdle();

    // Without this the hook would stop the second run too, since its calls are numbered from 1
    // again.
    onPump = nullptr;
    run();
    for (const char* name : {"B.DLL", "C.DLL", "D.DLL"}) {
        expectStampedAt(name, 23, 0, 0);
    }
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(TouchWindow, AFileDeletedMeanwhileIsPassedOverWithoutAMessage) {
    open({"A.PAS", "B.PAS", "C.PAS"});
    addAll();
    // Removed after its entry was moved, so the target list still names a file that is gone.
    std::filesystem::remove(dir / "B.PAS");
    run();

    expectStampedAt("A.PAS", 23, 0, 0);
    expectStampedAt("C.PAS", 23, 0, 0);
    // Stamping must not create the missing file anew.
    EXPECT_FALSE(std::filesystem::exists(dir / "B.PAS"));
    EXPECT_TRUE(dialogs.calls.empty());
    // B.PAS is back in the list although the file is gone: the entry is moved, and the directory
    // is not read again.
    EXPECT_EQ(entriesOf(form->FileListBox), (QStringList{"A.PAS", "B.PAS", "C.PAS"}));
    EXPECT_FALSE(form->BtnTouch->isEnabled());
}

// The stamp text is read back only when a file's turn comes, so the failure strikes after the
// first entry has left the target list.
TEST_F(TouchWindow, AnHourTypedOutOfRangeStopsTheRunWithTheConversionError) {
    open({"A.PAS", "B.PAS", "C.PAS"});
    addAll();
    form->HourSpinEdit->setText(QStringLiteral("24")); // typed, the field not yet left
    // Read before the run, since the error text quotes the day's date.
    const qb::DateTime today = qb::DateTime::now();
    run();

    ASSERT_EQ(dialogs.messages().size(), 1u);
    const qb::DialogCall box = dialogs.messages().front();
    EXPECT_EQ(box.kind, qb::MsgKind::Error);
    EXPECT_EQ(box.title, QStringLiteral("Erreur"));
    const QString expected = QStringLiteral("'%1 24:0:0' n'est pas une date et heure correcte")
                                 .arg(QString::fromStdString(qb::dateToStr(today, settings)));
    EXPECT_EQ(box.text, expected);

    // The entry under way went back unstamped; the others wait for a corrected hour.
    EXPECT_EQ(entriesOf(form->FileListBox), (QStringList{"A.PAS"}));
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"B.PAS", "C.PAS"}));
    for (const char* name : {"A.PAS", "B.PAS", "C.PAS"}) {
        expectUnstamped(name);
    }
    // The wrong hour stays in its field, for the user to correct.
    EXPECT_EQ(form->HourSpinEdit->text(), QStringLiteral("24"));
    EXPECT_TRUE(form->BtnTouch->isEnabled());
    expectIdle();
}

// The only entry has already moved back when minute 60 is refused, so the target list is empty and
// the touch button must go off.
TEST_F(TouchWindow, AFailureOnTheLastEntryLeavesNothingToStart) {
    open({"A.PAS"});
    addAll();
    form->MinuteSpinEdit->setText(QStringLiteral("60"));
    run();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    expectIdle();
}

TEST_F(TouchWindow, ARunFollowsAnotherLocalesDateAndTimeSettings) {
    // Set before open(), as the window is made with a reference to this same object.
    settings = qb::testing::finnishSettings(); // "d.m.yyyy", "." in times
    open({"KIT.EXE"});
    form->HourSpinEdit->setText(QStringLiteral("2"));
    form->MinuteSpinEdit->setText(QStringLiteral("10"));
    form->SecSpinEdit->setText(QStringLiteral("31"));
    addAll();
    run();
    // The 31 typed is stored as 30.
    expectStampedAt("KIT.EXE", 2, 10, 30);
    EXPECT_TRUE(dialogs.calls.empty());

    form->SecSpinEdit->setText(QStringLiteral("75"));
    // The first run put KIT.EXE back into the file list, so it can be added once more.
    addAll();
    run();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString date = QString::fromStdString(qb::dateToStr(qb::DateTime::now(), settings));
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("'%1 2.10.75' n'est pas une date et heure correcte").arg(date));
}

TEST_F(TouchWindow, ChangingTheDirectoryEmptiesTheTargetList) {
    open({"A.PAS", "B.PAS"});
    std::filesystem::create_directory(dir / "SUB");
    addAll();
    form->DirectoryListBox->setDirectory(QString::fromStdString(dir / "SUB"));
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    // SUB has no files; the entries of the old directory must not be carried over.
    EXPECT_EQ(form->FileListBox->count(), 0);
}

TEST_F(TouchWindow, ChangingTheDirectoryDuringARunEndsItAfterTheCurrentFile) {
    open({"A.PAS", "B.PAS", "C.PAS"});
    std::filesystem::create_directory(dir / "SUB");
    addAll();
    onPump = [&](int call) {
        if (call == 2) {
            // Targets are bare names. Left in the list, B.PAS would now stand for a file in SUB.
            form->DirectoryListBox->setDirectory(QString::fromStdString(dir / "SUB"));
        }
    };
    run();
    expectStampedAt("A.PAS", 23, 0, 0);
    expectUnstamped("B.PAS");
    expectUnstamped("C.PAS");
    // Nothing is left for a later run: the change of directory has emptied the list.
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    expectIdle();
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(TouchWindow, ClosingTheWindowEndsARunBeforeItsNextFile) {
    open({"A.PAS", "B.PAS"});
    addAll();
    onPump = [&](int call) {
        if (call == 2) {
            click(form->btnClose);
        }
    };
    run();
    // Closing hides the window but does not destroy it, so its lists can still be read below.
    EXPECT_FALSE(form->isVisible());
    expectStampedAt("A.PAS", 23, 0, 0);
    expectUnstamped("B.PAS");
    // B.PAS was neither stamped nor moved back, as the run ended before its turn.
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"B.PAS"}));
    expectIdle();
}

TEST_F(TouchWindow, ASecondTouchClickDuringARunStartsNoRunOfItsOwn) {
    open({"A.PAS", "B.PAS", "C.PAS"});
    addAll();
    // No count can be -1, so this value would show that the second click never happened.
    int leftAfterSecondClick = -1;
    onPump = [&](int call) {
        if (call == 2) {
            click(form->BtnTouch);
            leftAfterSecondClick = form->SelectedListBox->count();
        }
    };
    run();
    // A.PAS has moved, B.PAS and C.PAS remain. A nested run would have emptied the list before the
    // click returned.
    EXPECT_EQ(leftAfterSecondClick, 2);
    EXPECT_EQ(pumpCalls, 3);
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    expectIdle();
}

TEST_F(TouchWindow, TheKitsFilterListsExecutablesAndNamesWithoutExtension) {
    open({"KIT.EXE", "setup.exe", "README", "LIB.DLL", "MAIN.PAS"});
    qb::TFilterComboBox* filter = form->FilterComboBox;
    ASSERT_EQ(filter->count(), 10);
    EXPECT_EQ(filter->itemText(0), QStringLiteral("Tous (*.*)"));
    EXPECT_EQ(entriesOf(form->FileListBox).size(), 5);

    // The last of the ten filters.
    filter->setCurrentIndex(9);
    EXPECT_EQ(filter->itemText(9), QStringLiteral("Kits (*.EXE;*.DLL)"));
    // Letter case does not count in matching, so setup.exe is listed beside KIT.EXE.
    EXPECT_EQ(entriesOf(form->FileListBox), (QStringList{"KIT.EXE", "README", "setup.exe"}));

    filter->setCurrentIndex(1); // *.PAS
    EXPECT_EQ(entriesOf(form->FileListBox), (QStringList{"MAIN.PAS"}));
}

TEST_F(TouchWindow, AnotherFileTypeKeepsTheTargetsSoANameCanBeAddedTwice) {
    open({"KIT.EXE", "MAIN.PAS"});
    addAll();
    // The directory is read again, which brings KIT.EXE back into the file list while its first
    // entry is still a target.
    form->FilterComboBox->setCurrentIndex(7); // *.EXE, read again
    EXPECT_EQ(entriesOf(form->FileListBox), (QStringList{"KIT.EXE"}));
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"KIT.EXE", "MAIN.PAS"}));

    addAll();
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"KIT.EXE", "KIT.EXE", "MAIN.PAS"}));
    run();
    // Two copies of KIT.EXE and one MAIN.PAS make three entries, hence three calls.
    EXPECT_EQ(pumpCalls, 3) << "each copy is stamped in turn";
    expectStampedAt("KIT.EXE", 23, 0, 0);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(TouchWindow, MovesTakeTheSelectionAndKeepTheTargetListSorted) {
    open({"A.PAS", "B.PAS", "C.PAS", "D.PAS"});
    qb::TFileListBox* files = form->FileListBox;
    // Selected last row first, to show that the order of selection has no effect on the result.
    files->item(3)->setSelected(true); // D
    files->item(1)->setSelected(true); // B
    click(form->BtnAddFile);
    EXPECT_EQ(entriesOf(files), (QStringList{"A.PAS", "C.PAS"}));
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"B.PAS", "D.PAS"}));
    EXPECT_TRUE(form->BtnTouch->isEnabled());

    // B.PAS is gone from this list, so row 1 is now C.PAS.
    files->item(1)->setSelected(true); // C
    click(form->BtnAddFile);
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"B.PAS", "C.PAS", "D.PAS"}));

    // Back to the end of the file list, in the target list's order.
    form->SelectedListBox->item(2)->setSelected(true); // D
    form->SelectedListBox->item(0)->setSelected(true); // B
    click(form->BtnRemoveFile);
    EXPECT_EQ(entriesOf(files), (QStringList{"A.PAS", "B.PAS", "D.PAS"}));
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"C.PAS"}));
    EXPECT_TRUE(form->BtnTouch->isEnabled());

    click(form->BtnRemoveAll);
    // Entries moved back are appended and not sorted in: C.PAS, the last to return, stands after
    // D.PAS.
    EXPECT_EQ(entriesOf(files), (QStringList{"A.PAS", "B.PAS", "D.PAS", "C.PAS"}));
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    EXPECT_FALSE(form->BtnTouch->isEnabled());

    // Nothing selected: the add moves nothing and the touch button stays off.
    click(form->BtnAddFile);
    EXPECT_EQ(files->count(), 4);
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(TouchWindow, DoubleClicksMoveTheCurrentEntry) {
    open({"A.PAS", "B.PAS", "C.PAS"});
    qb::TFileListBox* files = form->FileListBox;
    // Item views get their mouse events on the viewport, and visualItemRect is in its coordinates.
    auto doubleClick = [](QListWidget* list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // As a user's double click arrives: a click, then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };

    doubleClick(files, 1);
    EXPECT_EQ(entriesOf(files), (QStringList{"A.PAS", "C.PAS"}));
    EXPECT_EQ(entriesOf(form->SelectedListBox), (QStringList{"B.PAS"}));
    EXPECT_TRUE(form->BtnTouch->isEnabled());

    // A current entry that is not selected stays where it is.
    files->setCurrentRow(0);
    // Clearing the selection leaves row 0 current, so the two states differ here.
    files->clearSelection();
    form->FileListBoxDblClick();
    EXPECT_EQ(files->count(), 2);

    doubleClick(form->SelectedListBox, 0);
    EXPECT_EQ(entriesOf(files), (QStringList{"A.PAS", "C.PAS", "B.PAS"}));
    EXPECT_EQ(form->SelectedListBox->count(), 0);
    EXPECT_FALSE(form->BtnTouch->isEnabled());
    EXPECT_TRUE(dialogs.calls.empty());

    // With no current entry there is nothing to move back, and the list says so.
    QTest::mouseDClick(form->SelectedListBox->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The error reaches the box through the guard, and the file list keeps its three entries.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().text, QStringLiteral("Index liste hors bornes"));
    EXPECT_EQ(files->count(), 3);
}

TEST_F(TouchWindow, TheCurrentTimeButtonFillsTheThreeFields) {
    open({});
    const qb::DateTime before = qb::DateTime::now();
    click(form->BtnSetCurrentTime);
    const qb::DateTime after = qb::DateTime::now();
    // Only the time of day is compared, so the date can be that of either reading.
    const qb::DateTime shown{before.year,
                             before.month,
                             before.day,
                             form->HourSpinEdit->value(),
                             form->MinuteSpinEdit->value(),
                             form->SecSpinEdit->value()};
    const auto timeOfDay = [](const qb::DateTime& t) {
        // Seconds since midnight: 14:27:09 gives 50400 + 1620 + 9 = 52029.
        return t.hour * 3600 + t.minute * 60 + t.second;
    };
    // Across midnight the later reading is the smaller one.
    if (timeOfDay(before) <= timeOfDay(after)) {
        EXPECT_GE(timeOfDay(shown), timeOfDay(before));
        EXPECT_LE(timeOfDay(shown), timeOfDay(after));
    }
}

TEST_F(TouchWindow, TheClockShowsTheLongTimeAndMovesEverySecond) {
    open({});
    const QRegularExpression longTime(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QString first = form->Header->sectionText(0);
    EXPECT_TRUE(longTime.match(first).hasMatch()) << first.toStdString();
    // Any change of the text will do, as the test cannot know at which point of a second it
    // started.
    EXPECT_TRUE(
        qb::testing::waitUntil([&] { return form->Header->sectionText(0) != first; }, 2500));
    EXPECT_TRUE(longTime.match(form->Header->sectionText(0)).hasMatch());
}

} // namespace
