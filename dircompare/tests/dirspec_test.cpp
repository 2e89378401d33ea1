// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/fDirSpec.h"

#include "comparisonfolder.h"
#include "platform/core/errors.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/scripteddialogs.h"
#include "testsupport/waitfor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace qb::dircompare {
namespace {

using testing::ComparisonFolder;

// Drives the modal dialog that picks a directory and a file mask with real key presses and mouse
// clicks. runModal queues a script, opens the dialog and returns its answer; the script runs
// inside the dialog's own event loop. The tests then compare the mask and directory the chooser
// holds with what was typed before it was accepted or cancelled. The dialogs object is shared with
// the chooser and must have no messages left at the end of a test.
class DirSpecTest : public ::testing::Test {
protected:
    // Shows the chooser modally, as the comparison window does, and plays `script` once it
    // is up and active; a script that leaves it open gets it closed, so no test hangs.
    bool runModal(const std::function<void()>& script) {
        bool played = false;
        // showModal blocks, so the script has to be queued beforehand; the timer fires once the
        // dialog's event loop runs. The wait for activation matters because that is when the mask
        // is loaded into the edit, and earlier typing would be overwritten.
        QTimer::singleShot(0, &chooser, [&] {
            EXPECT_TRUE(qb::testing::waitUntil(
                [&] { return chooser.isVisible() && chooser.isActiveWindow(); }));
            script();
            played = true;
            // An ASSERT that fails in a script returns from the script alone, and the dialog may
            // then still be open. Rejecting it lets showModal return.
            if (chooser.isVisible()) {
                ADD_FAILURE() << "the script left the chooser open";
                chooser.reject();
            }
        });
        const bool ok = chooser.showModal();
        // Catches a dialog that closed before the timer fired, in which case none of the script's
        // checks ran.
        EXPECT_TRUE(played);
        return ok;
    }

    void retype(const QString& text) {
        // Typed keys are added to the text already there, so the loaded mask has to go first.
        chooser.Filespec->clear();
        QTest::keyClicks(chooser.Filespec, text);
    }

    void TearDown() override { EXPECT_TRUE(dialogs.messages().empty()) << "no box expected"; }

    ComparisonFolder dir;
    // Declared before the chooser, which is built on it, and therefore destroyed after it.
    ScriptedDialogs dialogs;
    TFormDirSpec chooser{dialogs};
};

TEST_F(DirSpecTest, OkHandsTheTypedMaskAndTheDirectoryBack) {
    const QString path = QString::fromStdString(dir.directory("work"));
    chooser.setDirectory(path);
    chooser.setFileMask(QStringLiteral("*.PAS"));
    const bool ok = runModal([&] {
        // setFileMask stored this value before the dialog was shown; the edit has it by the time
        // the script starts.
        EXPECT_EQ(chooser.Filespec->text(), QStringLiteral("*.PAS")) << "loaded on activation";
        EXPECT_EQ(chooser.PathLabel->text(), path);
        retype(QStringLiteral("*.TXT"));
        QTest::mouseClick(chooser.BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(chooser.fileMask(), QStringLiteral("*.TXT"));
    EXPECT_EQ(chooser.directory(), path);
}

TEST_F(DirSpecTest, CancelAndEscapeKeepThePreviousMask) {
    chooser.setFileMask(QStringLiteral("*.PAS"));
    EXPECT_FALSE(runModal([&] {
        retype(QStringLiteral("*.TXT"));
        QTest::mouseClick(chooser.BitBtn2, Qt::LeftButton);
    }));
    EXPECT_EQ(chooser.fileMask(), QStringLiteral("*.PAS"));
    // The same chooser is shown a second time, so the text typed and cancelled before could still
    // be in the edit. Escape must discard as the button does.
    EXPECT_FALSE(runModal([&] {
        EXPECT_EQ(chooser.Filespec->text(), QStringLiteral("*.PAS")) << "reloaded, not kept";
        retype(QStringLiteral("*.DOC"));
        QTest::keyClick(chooser.Filespec, Qt::Key_Escape);
    }));
    EXPECT_EQ(chooser.fileMask(), QStringLiteral("*.PAS"));
}

TEST_F(DirSpecTest, DoubleClickOnThePathActsAsOk) {
    chooser.setFileMask(QStringLiteral("*.*"));
    EXPECT_TRUE(runModal([&] {
        retype(QStringLiteral("*.DFM"));
        // The double click lands on the label showing the path, and the typed mask is still taken
        // over.
        QTest::mouseDClick(chooser.PathLabel, Qt::LeftButton);
    }));
    EXPECT_EQ(chooser.fileMask(), QStringLiteral("*.DFM"));
}

TEST_F(DirSpecTest, TheMaskIsTakenAsTypedEvenEmpty) {
    chooser.setFileMask(QStringLiteral("*.*"));
    EXPECT_TRUE(runModal([&] {
        chooser.Filespec->clear();
        // Return in the edit accepts the dialog. The empty text replaces "*.*" and no default is
        // put in its place.
        QTest::keyClick(chooser.Filespec, Qt::Key_Return);
    }));
    EXPECT_EQ(chooser.fileMask(), QString());
}

TEST_F(DirSpecTest, ComingBackToTheChooserBringsTheMaskBack) {
    chooser.setFileMask(QStringLiteral("*.PAS"));
    QWidget elsewhere;
    EXPECT_TRUE(runModal([&] {
        retype(QStringLiteral("*.TXT"));
        elsewhere.show();
        elsewhere.activateWindow();
        // Waits until the other window really is active, since otherwise the chooser would not
        // lose activation and could not get it back.
        ASSERT_TRUE(qb::testing::waitUntil([&] { return elsewhere.isActiveWindow(); }));
        EXPECT_EQ(chooser.Filespec->text(), QStringLiteral("*.TXT"));
        chooser.activateWindow();
        ASSERT_TRUE(qb::testing::waitUntil([&] { return chooser.isActiveWindow(); }));
        // Each activation reloads the stored mask, so "*.TXT", typed but not yet accepted, is
        // lost. OK then hands back the old mask.
        EXPECT_EQ(chooser.Filespec->text(), QStringLiteral("*.PAS"));
        QTest::mouseClick(chooser.BitBtn1, Qt::LeftButton);
    }));
    EXPECT_EQ(chooser.fileMask(), QStringLiteral("*.PAS"));
}

TEST_F(DirSpecTest, ADirectoryThatIsNotThereIsRefused) {
    const QString path = QString::fromStdString(dir.path());
    chooser.setDirectory(path);
    // The exception must leave the directory set before it in place, which the next check
    // confirms.
    EXPECT_THROW(chooser.setDirectory(path + QStringLiteral("/missing")), EInOutError);
    EXPECT_EQ(chooser.directory(), path);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Directory"));
    EXPECT_EQ(chooser.objectName(), QStringLiteral("FormDirSpec"));
}

} // namespace
} // namespace qb::dircompare
