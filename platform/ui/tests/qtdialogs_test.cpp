// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/qtdialogs.h"

#include "uitestsupport.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qb {
namespace {

using testing::TempTree;
using testing::whenModal;

// Real message boxes and file dialogs are opened through QtDialogs and answered from inside their
// own event loops. The calls block until the dialog closes, so each test first registers an action
// with whenModal and only then opens the dialog. For message boxes, showAndClose copies the
// visible state into a SeenBox before closing the box, and hands back both that record and the
// answer. The file dialog tests read or reject the dialog directly and check the returned path.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Stays empty when the box has no default button.
    QString defaultButton;
};

// Shows a real box, notes what it shows and closes it with `close`.
SeenBox showAndClose(MsgKind kind, MsgButtons buttons,
                     const std::function<void(QMessageBox*)>& close, MsgButton& answer) {
    SeenBox seen;
    // Must be registered before messageDlg is called, because that call does not return while the
    // box is open. Capturing locals by reference works since the action runs during that call.
    whenModal<QMessageBox>([&](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // Left to right as laid out on screen.
        QList<QAbstractButton*> shown = box->buttons();
        // The order of buttons() need not be the order on screen, so the buttons are sorted by the
        // global x of their left edge.
        std::sort(shown.begin(), shown.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton* b : shown) {
            seen.buttons.append(b->text());
        }
        if (box->defaultButton()) {
            seen.defaultButton = box->defaultButton()->text();
        }
        // Comes last because closing ends the box, and everything of interest has to be copied out
        // of it first.
        close(box);
    });
    QtDialogs dialogs;
    // The text holds angle brackets and an ampersand, so a test that compares it sees whether it
    // was changed on its way into the box.
    answer = dialogs.messageDlg(nullptr, QStringLiteral("Ecraser <a&b>.txt?"), kind, buttons);
    return seen;
}

TEST(QtDialogs, MessageBoxShowsFrenchButtonsInOrderAndAnswersTheClick) {
    MsgButton answer{};
    const SeenBox seen = showAndClose(
        MsgKind::Confirmation, MsgButton::Cancel | MsgButton::No | MsgButton::Yes,
        [](QMessageBox* box) {
            // Clicks the middle button, which is neither the default nor the one for Escape, so
            // the answer can come only from the click.
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == QStringLiteral("&Non")) {
                    b->click();
                }
            }
        },
        answer);
    EXPECT_EQ(answer, MsgButton::No);
    EXPECT_EQ(seen.title, QStringLiteral("Confirmation"));
    EXPECT_EQ(seen.text, QStringLiteral("Ecraser <a&b>.txt?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // The flags were combined as Cancel, No, Yes, but a flag set keeps no order; the box itself
    // must put them in this one.
    EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non"),
                                         QStringLiteral("&Annuler")}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("&Oui"));
}

TEST(QtDialogs, EscapeAnswersCancelOrNoOrOk) {
    const auto escape = [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); };
    struct Case {
        MsgKind kind;
        MsgButtons buttons;
        MsgButton expected;
        QMessageBox::Icon icon;
        const char* title;
    };
    // One case for each step of the choice: Cancel when it is offered, No when there is no Cancel,
    // and OK when it is the only button.
    const Case cases[] = {
        {MsgKind::Warning, MsgButton::OK | MsgButton::Cancel, MsgButton::Cancel,
         QMessageBox::Warning, "Avertissement"},
        {MsgKind::Information, MsgButton::Yes | MsgButton::No, MsgButton::No,
         QMessageBox::Information, "Information"},
        {MsgKind::Error, MsgButton::OK, MsgButton::OK, QMessageBox::Critical, "Erreur"},
    };
    for (const Case& c : cases) {
        MsgButton answer{};
        const SeenBox seen = showAndClose(c.kind, c.buttons, escape, answer);
        EXPECT_EQ(answer, c.expected) << c.title;
        EXPECT_EQ(seen.icon, c.icon) << c.title;
        EXPECT_EQ(seen.title.toStdString(), c.title);
    }
}

TEST(QtDialogs, PlainBoxHasNoIconAndOneOk) {
    MsgButton answer{};
    const SeenBox seen = showAndClose(
        MsgKind::Plain, MsgButton::OK, [](QMessageBox* box) { box->buttons().first()->click(); },
        answer);
    EXPECT_EQ(answer, MsgButton::OK);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    // The plain kind has no heading of its own, so the program's title is expected instead.
    EXPECT_EQ(seen.title, programTitle());
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("&OK")});
}

TEST(QtDialogs, OpenFileDialogTakesTheFilterAndStartsAtThePresetFile) {
    TempTree tree;
    // The file is really created, since a dialog for opening a file accepts only one that exists.
    const QString viewer = tree.file(QStringLiteral("bin/VIEW.EXE"));
    QStringList filters;
    QString startDirectory;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        startDirectory = dialog->directory().absolutePath();
        // accept is virtual, so the file dialog's own version still runs; the cast only changes
        // which access rule applies.
        static_cast<QDialog*>(dialog)->accept(); // public in QDialog
    });
    QtDialogs dialogs;
    const auto chosen = dialogs.openFileName(nullptr, QStringLiteral("Ouvrir"), viewer,
                                             QStringLiteral("Programmes (*.EXE)|*.EXE"));
    // The pattern is rewritten with both cases of each letter, so that view.exe matches as well as
    // VIEW.EXE, while the label keeps its original wording.
    EXPECT_EQ(filters, QStringList{QStringLiteral("Programmes (*.EXE) (*.[Ee][Xx][Ee])")});
    EXPECT_EQ(startDirectory, tree.at(QStringLiteral("bin")));
    // Nothing was picked in the dialog, so accepting it must return the preset file.
    EXPECT_EQ(chosen, viewer);
}

TEST(QtDialogs, CancelledDirectoryDialogGivesNothing) {
    TempTree tree;
    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QtDialogs dialogs;
    // Cancelling gives nullopt and not an empty string, so callers can tell it from a chosen path.
    EXPECT_EQ(dialogs.selectDirectory(nullptr, QString(), tree.path(), false), std::nullopt);
}

} // namespace
} // namespace qb
