// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/drivecombobox.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filtercombobox.h"

#include "uitestsupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qb {
namespace {

using testing::itemTexts;
using testing::TempTree;

// Runs the file, directory, drive and filter controls on real files in a temporary tree that each
// test fills for itself. Most tests create the files, point a control at the tree and compare its
// rows with a list built by names(), which reads its literals as UTF-8 so that accented names
// match. The files have to exist before the control reads the directory, as later ones stay unseen
// until Update(). Where controls are linked, a test changes one and checks that the others
// followed.
QStringList names(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* n : list) {
        result.append(QString::fromUtf8(n));
    }
    return result;
}

class FileControls : public ::testing::Test {
protected:
    // The directory list moves the process-wide current directory, hence the guard. Members are
    // destroyed in reverse order, so the tree goes before the guard does.
    testing::CurrentDirectoryGuard cwd;
    TempTree tree;
};

TEST_F(FileControls, FileListShowsPlainFilesOnlyInByteOrderWithCaseKept) {
    // These two names differ only in case, so the test needs a file system that tells them apart.
    tree.file(QStringLiteral("readme"));
    tree.file(QStringLiteral("README"));
    tree.file(QStringLiteral("a.txt"));
    tree.file(QStringLiteral("B.TXT"));
    tree.file(QStringLiteral("été.pas"));
    // This entry and the next four cover what is no plain file: a hidden name, a directory, a pipe
    // and a link to nothing are left out. A link to a file, created last, counts as a file.
    tree.file(QStringLiteral(".hidden"));
    tree.dir(QStringLiteral("sub"));
    tree.fifo(QStringLiteral("pipe"));
    tree.symlink(tree.at(QStringLiteral("gone")), QStringLiteral("dangling"));
    tree.symlink(tree.at(QStringLiteral("a.txt")), QStringLiteral("link.txt"));

    TFileListBox list;
    list.setDirectory(tree.path());
    // Byte order puts capitals before small letters, and "é" after both because its UTF-8 bytes
    // lie above ASCII.
    EXPECT_EQ(itemTexts(list),
              names({"B.TXT", "README", "a.txt", "link.txt", "readme", "été.pas"}));
}

TEST_F(FileControls, FileListMasksAreDosMaskLists) {
    for (const char* n : {"SETUP.EXE", "tool.exe", "LIB.DLL", "MAKEFILE", "notes.txt", "x.pas"}) {
        tree.file(QString::fromLatin1(n));
    }
    // "*." stands for names without an extension, so it adds MAKEFILE but not LIB.DLL. Case is
    // ignored, and so is the blank after a semicolon.
    const std::pair<const char*, QStringList> cases[] = {
        {"*.EXE;*.", names({"MAKEFILE", "SETUP.EXE", "tool.exe"})},
        {"*.*", names({"LIB.DLL", "MAKEFILE", "SETUP.EXE", "notes.txt", "tool.exe", "x.pas"})},
        {"*.TXT", names({"notes.txt"})},
        {"*.PAS; *.DLL", names({"LIB.DLL", "x.pas"})},
        {"*.C", {}},
    };
    TFileListBox list;
    list.setDirectory(tree.path());
    for (const auto& [mask, expected] : cases) {
        // Setting the mask is enough to read the directory again; no Update() is needed.
        list.setMask(QString::fromLatin1(mask));
        EXPECT_EQ(itemTexts(list), expected) << mask;
    }
}

TEST_F(FileControls, FileNameFollowsSelectionInBothModes) {
    tree.file(QStringLiteral("one.pas"));
    tree.file(QStringLiteral("two.pas"));
    TFileListBox list;
    list.setDirectory(tree.path());
    EXPECT_EQ(list.fileName(), QString());

    list.setCurrentRow(1);
    EXPECT_EQ(list.fileName(), tree.at(QStringLiteral("two.pas")));
    // The current row stays at 1 here, so the empty name shows that single selection goes by what
    // is selected, not by the focus.
    list.clearSelection();
    EXPECT_EQ(list.fileName(), QString()) << "nothing selected in single selection";

    list.setMultiSelect(true);
    list.item(0)->setSelected(true);
    list.item(1)->setSelected(true);
    // NoUpdate moves the focus and leaves both entries selected, so fileName() has to choose
    // between them by the focus.
    list.setCurrentRow(0, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(list.fileName(), tree.at(QStringLiteral("one.pas"))) << "the entry with the focus";
    EXPECT_EQ(list.selectedItems().size(), 2);

    // Reading again drops the selection even though the files are the same, and the name goes with
    // it.
    list.Update();
    EXPECT_EQ(list.fileName(), QString());
    EXPECT_TRUE(list.selectedItems().isEmpty());
}

TEST_F(FileControls, FileListReportsEveryDoubleClick) {
    tree.file(QStringLiteral("one.pas"));
    TFileListBox list;
    // Big enough that the single entry leaves free space below it, where the second double click
    // lands. That one has to be reported as well, which makes two signals.
    list.resize(200, 300);
    list.show();
    list.setDirectory(tree.path());
    QSignalSpy doubleClicked(&list, &TFileListBox::dblClicked);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualItemRect(list.item(0)).center());
    EXPECT_EQ(list.fileName(), tree.at(QStringLiteral("one.pas")));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(100, 250)); // below the entries
    EXPECT_EQ(doubleClicked.count(), 2);
}

TEST_F(FileControls, UpdateShowsNewFilesAndTheEditShowsNameOrMask) {
    tree.file(QStringLiteral("first.txt"));
    TFileListBox list;
    QLineEdit edit;
    list.setMask(QStringLiteral("*.txt"));
    list.setDirectory(tree.path());
    list.setFileEdit(&edit);
    // With nothing selected the edit shows the mask; selecting a row replaces it with the bare
    // file name, without the directory.
    EXPECT_EQ(edit.text(), QStringLiteral("*.txt"));

    QSignalSpy changed(&list, &TFileListBox::changed);
    list.setCurrentRow(0);
    EXPECT_EQ(edit.text(), QStringLiteral("first.txt"));
    // A lower bound only, so selecting a row may be reported more than once.
    EXPECT_GE(changed.count(), 1);

    tree.file(QStringLiteral("second.txt"));
    // The new file is on disk, but the list does not watch the directory.
    EXPECT_EQ(itemTexts(list), names({"first.txt"}));
    list.Update();
    EXPECT_EQ(itemTexts(list), names({"first.txt", "second.txt"}));
    EXPECT_EQ(edit.text(), QStringLiteral("*.txt")) << "nothing selected after reading again";
}

TEST_F(FileControls, FileListRefusesAMissingDirectoryAndKeepsItsEntries) {
    tree.file(QStringLiteral("kept.db"));
    TFileListBox list;
    list.setDirectory(tree.path());
    EXPECT_THROW(list.setDirectory(tree.at(QStringLiteral("missing"))), EInOutError);
    // A plain file is refused like a missing directory. The checks below show that a failed call
    // leaves the old directory and its entries in place.
    EXPECT_THROW(list.setDirectory(tree.at(QStringLiteral("kept.db"))), EInOutError);
    EXPECT_EQ(list.directory(), tree.path());
    EXPECT_EQ(itemTexts(list), names({"kept.db"}));
}

TEST_F(FileControls, DirectoryListShowsAncestorsThenVisibleSubdirectories) {
    tree.dir(QStringLiteral("work/src"));
    tree.dir(QStringLiteral("work/Bin"));
    tree.dir(QStringLiteral("work/.git"));
    tree.file(QStringLiteral("work/file.txt"));
    tree.symlink(tree.at(QStringLiteral("work/src")), QStringLiteral("work/linked"));
    const QString work = tree.at(QStringLiteral("work"));

    TDirectoryListBox dirs;
    dirs.setDirectory(work);
    const QStringList parts = work.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList expected{QStringLiteral("/")};
    expected += parts;
    // .git is hidden and file.txt is no directory, so neither appears, while a link to a directory
    // does.
    expected += names({"Bin", "linked", "src"});
    EXPECT_EQ(itemTexts(dirs), expected);
    EXPECT_EQ(dirs.itemPath(0), QStringLiteral("/"));
    // Row 0 is the root and each path component adds one row, so the index of `work` equals the
    // number of components: for /tmp/x/work that is row 3.
    EXPECT_EQ(dirs.itemPath(static_cast<int>(parts.size())), work);
    EXPECT_EQ(dirs.currentItem()->text(), QStringLiteral("work"));
    EXPECT_EQ(dirs.itemPath(dirs.count() - 1), work + QStringLiteral("/src"));
}

TEST_F(FileControls, DirectoryListMovesTheCurrentDirectoryLabelAndFileList) {
    tree.dir(QStringLiteral("a/b"));
    tree.file(QStringLiteral("a/b/unit.pas"));
    TDirectoryListBox dirs;
    QLabel label;
    TFileListBox files;
    dirs.setDirLabel(&label);
    dirs.setFileList(&files);
    QSignalSpy changed(&dirs, &TDirectoryListBox::changed);

    dirs.setDirectory(tree.at(QStringLiteral("a")));
    dirs.setDirectory(QStringLiteral("b")); // relative: against the new current directory
    const QString b = tree.at(QStringLiteral("a/b"));
    EXPECT_EQ(dirs.directory(), b);
    // The current directory may be reported with symbolic links resolved, so the expected path is
    // resolved as well.
    EXPECT_EQ(QDir::currentPath(), QDir(b).canonicalPath());
    EXPECT_EQ(label.text(), b);
    EXPECT_EQ(files.directory(), b);
    EXPECT_EQ(itemTexts(files), names({"unit.pas"}));
    // One signal for each of the two moves, the relative one included.
    EXPECT_EQ(changed.count(), 2);

    dirs.setDirectory(b + QStringLiteral("/"));
    EXPECT_EQ(changed.count(), 2) << "same directory: no change";
    EXPECT_EQ(dirs.directory(), b);
}

TEST_F(FileControls, DoubleClickEntersAndAFailureIsReported) {
    tree.dir(QStringLiteral("top/inner"));
    tree.dir(QStringLiteral("top/doomed"));
    const QString top = tree.at(QStringLiteral("top"));
    TDirectoryListBox dirs;
    dirs.resize(300, 600);
    // The list is shown and given a size because the double clicks below are aimed at row
    // rectangles in its viewport.
    dirs.show();
    dirs.setDirectory(top);
    QSignalSpy failed(&dirs, &TDirectoryListBox::failed);

    auto doubleClick = [&dirs](const QString& text) {
        const auto found = dirs.findItems(text, Qt::MatchExactly);
        // A failed ASSERT returns from the lambda only; the test itself goes on.
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // An ancestor higher up may bear the same name, so the lowest matching row is taken.
        const QRect r = dirs.visualItemRect(found.last());
        QTest::mouseDClick(dirs.viewport(), Qt::LeftButton, {}, r.center());
    };
    doubleClick(QStringLiteral("inner"));
    EXPECT_EQ(dirs.directory(), top + QStringLiteral("/inner"));
    doubleClick(QStringLiteral("top")); // an ancestor goes back up
    EXPECT_EQ(dirs.directory(), top);

    // Removed without telling the list, so its row is still there to be double clicked.
    QDir(tree.at(QStringLiteral("top/doomed"))).removeRecursively();
    doubleClick(QStringLiteral("doomed"));
    EXPECT_EQ(dirs.directory(), top);
    // A failed double click is reported by signal, the directory stays, and the stale row
    // disappears. The direct call below throws instead.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(dirs.findItems(QStringLiteral("doomed"), Qt::MatchExactly).isEmpty());
    EXPECT_THROW(dirs.setDirectory(tree.at(QStringLiteral("none"))), EInOutError);
    EXPECT_EQ(dirs.directory(), top);
}

TEST_F(FileControls, DriveBoxListsRootFirstAndDrivesTheDirectoryList) {
    const QStringList roots = TDriveComboBox::mountedRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
    EXPECT_EQ(roots.count(QStringLiteral("/")), 1);

    TDriveComboBox drives;
    TDirectoryListBox dirs;
    QLabel label;
    TFileListBox files;
    dirs.setDirLabel(&label);
    dirs.setFileList(&files);
    drives.setDirList(&dirs);
    dirs.setDirectory(tree.path());
    // Which mount point holds the temporary tree depends on the machine, so only the prefix is
    // checked. It also shows that the drive box follows the directory list.
    EXPECT_TRUE(tree.path().startsWith(drives.drive())) << drives.drive().toStdString();

    // Attached after the first move, so it counts only the one caused by the drive box.
    QSignalSpy dirChanged(&dirs, &TDirectoryListBox::changed);
    drives.setDrive(QStringLiteral("/"));
    EXPECT_EQ(drives.drive(), QStringLiteral("/"));
    // The drive box knows only the directory list; the label and the file list are reached through
    // it.
    EXPECT_EQ(dirs.directory(), QStringLiteral("/"));
    EXPECT_EQ(label.text(), QStringLiteral("/"));
    EXPECT_EQ(files.directory(), QStringLiteral("/"));
    EXPECT_EQ(dirChanged.count(), 1);
    EXPECT_THROW(drives.setDrive(tree.path()), EInOutError) << "not a mount point";
}

// Ten pairs, so the last has index 9. Its description promises *.DLL, but its mask has "*."
// instead: APP.DLL is left out below and LISEZMOI, having no extension, is shown.
const QString touchFilter = QStringLiteral(
    "Tous (*.*)|*.*|Pascal - Sources (*.PAS)|*.PAS|Pascal - Includes (*.INC)|*.INC|"
    "Delphi - Projects (*.DPR)|*.DPR|C - Sources (*.C)|*.C|C++ - Sources (*.CPP)|*.CPP|"
    "C - Includes (*.H)|*.H|Executables (*.EXE)|*.EXE|DLLs (*.DLL)|*.DLL|"
    "Kits (*.EXE;*.DLL)|*.EXE;*.");

TEST_F(FileControls, FilterBoxSetsTheFileListMask) {
    for (const char* n : {"APP.EXE", "APP.DLL", "UNIT.PAS", "LISEZMOI"}) {
        tree.file(QString::fromLatin1(n));
    }
    TFileListBox files;
    files.setDirectory(tree.path());
    TFilterComboBox filter;
    filter.setFilter(touchFilter);
    // Linking passes on the current mask at once, so the file list has *.* before any choice is
    // made.
    filter.setFileList(&files);
    ASSERT_EQ(filter.count(), 10);
    EXPECT_EQ(filter.itemText(9), QStringLiteral("Kits (*.EXE;*.DLL)"));
    EXPECT_EQ(files.mask(), QStringLiteral("*.*"));

    QSignalSpy changed(&filter, &TFilterComboBox::changed);
    filter.setCurrentIndex(9);
    EXPECT_EQ(filter.mask(), QStringLiteral("*.EXE;*."));
    EXPECT_EQ(files.mask(), QStringLiteral("*.EXE;*."));
    EXPECT_EQ(itemTexts(files), names({"APP.EXE", "LISEZMOI"}));
    filter.setCurrentIndex(1);
    EXPECT_EQ(itemTexts(files), names({"UNIT.PAS"}));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(FileControls, FilterBoxRebuildsOnlyForAnotherFilter) {
    TFileListBox files;
    TFilterComboBox filter;
    filter.setFileList(&files);
    filter.setFilter(QStringLiteral("Fichiers icones (*.ico)|*.ico"));
    QSignalSpy changed(&filter, &TFilterComboBox::changed);

    filter.setFilter(QStringLiteral("FICHIERS ICONES (*.ICO)|*.ICO")); // same, case aside
    EXPECT_EQ(changed.count(), 0);
    // The lower case spelling proves that the second filter was dropped rather than stored.
    EXPECT_EQ(files.mask(), QStringLiteral("*.ico"));

    filter.setFilter(QStringLiteral("Icones (*.ICO) |*.ICO"));
    // Another description is enough to rebuild. That selects the first entry, emits one signal and
    // passes the new mask on.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(filter.currentIndex(), 0);
    EXPECT_EQ(filter.currentText(), QStringLiteral("Icones (*.ICO) "));
    EXPECT_EQ(files.mask(), QStringLiteral("*.ICO"));

    filter.setFilter(QStringLiteral("Seul"));
    EXPECT_EQ(filter.count(), 1);
    EXPECT_EQ(files.mask(), QStringLiteral("*.*"));
    // Without entries mask() falls back to *.*, so the file list is left unfiltered rather than
    // with the old mask.
    filter.setFilter(QString());
    EXPECT_EQ(filter.count(), 0);
    EXPECT_EQ(filter.mask(), QStringLiteral("*.*"));
    EXPECT_EQ(files.mask(), QStringLiteral("*.*"));
}

} // namespace
} // namespace qb
