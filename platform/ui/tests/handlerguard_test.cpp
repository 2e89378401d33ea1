// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "platform/ui/fixedsize.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/scripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace qb {
namespace {

// Throwing and non-throwing handlers are run through guarded and connectGuarded, with
// ScriptedDialogs recording the boxes in place of a user. The recorded messages then show what
// came out: a handler that throws gives false and one error box, a handler that returns gives true
// and no dialog call. The cursor tests use the same guard to check that cleanup happens while an
// exception unwinds, and the last tests cover the event pump and fixed window sizes. Widgets and
// cursors are used throughout, so a QApplication must exist before the tests run.
TEST(HandlerGuard, ShowsTheExactMessageOfAConversionError) {
    ScriptedDialogs dialogs;
    QWidget window;
    const bool ok =
        guarded(dialogs, &window, [] { throw EConvertError::notDateTime("12/03/2024 24:0:0"); });
    EXPECT_FALSE(ok);
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur"));
    EXPECT_EQ(boxes[0].buttons, MsgButtons(MsgButton::OK));
    EXPECT_EQ(boxes[0].text.toStdString(),
              "'12/03/2024 24:0:0' n'est pas une date et heure correcte");
    EXPECT_EQ(boxes[0].parent, &window);
}

TEST(HandlerGuard, EveryKindOfFailureEndsInOneErrorBox) {
    struct Case {
        std::function<void()> handler;
        const char* shown;
    };
    // The last case throws a plain int, which carries no text, so a general message has to be
    // shown for it. The bad_alloc case also expects a fixed French text and not the one from
    // what().
    const Case cases[] = {
        {[] { throw EInOutError(101, "Disque plein"); }, "Disque plein"},
        {[] { throw std::bad_alloc(); }, "Mémoire insuffisante"},
        {[] { throw std::runtime_error("Accès au fichier refusé"); }, "Accès au fichier refusé"},
        {[] { throw 42; }, "Erreur inattendue"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh recorder, so the expected count is one box every time and not a
        // running total.
        ScriptedDialogs dialogs;
        EXPECT_FALSE(guarded(dialogs, nullptr, c.handler));
        ASSERT_EQ(dialogs.messages().size(), 1u) << c.shown;
        EXPECT_EQ(dialogs.messages()[0].text.toStdString(), c.shown);
        EXPECT_EQ(dialogs.messages()[0].kind, MsgKind::Error);
    }
    ScriptedDialogs quiet;
    EXPECT_TRUE(guarded(quiet, nullptr, [] {}));
    EXPECT_TRUE(quiet.calls.empty());
}

TEST(HandlerGuard, ConnectedSlotsGetTheSignalArgumentsTheyTakeAndFailInsideTheGuard) {
    ScriptedDialogs dialogs;
    QWidget window;
    // The combo and the button are children of the window, which deletes them. The recorder is
    // declared before the window and so outlives both widgets and their connections.
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto* button = new QPushButton(&window);

    std::vector<int> indexes;
    // Filling an empty combo already selects its first item, so connecting after addItems keeps
    // that change to index 0 out of the recorded list.
    connectGuarded(combo, &QComboBox::currentIndexChanged, dialogs, &window, [&](int index) {
        indexes.push_back(index);
        if (index == 2) {
            throw EListError::indexOutOfBounds();
        }
    });
    int clicks = 0;
    // clicked carries a bool, but this slot takes no argument, so the connection has to drop what
    // the slot does not accept.
    connectGuarded(button, &QPushButton::clicked, dialogs, &window, [&] { ++clicks; });

    combo->setCurrentIndex(1);
    combo->setCurrentIndex(2); // throws inside the slot; the guard shows it
    combo->setCurrentIndex(0); // the connection still works
    button->click();

    // The 2 is in the list because the slot stores the index before it throws. The 0 after it
    // proves that the throw did not break the connection.
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text.toStdString(), "Index liste hors bornes");
}

TEST(HandlerGuard, ConnectionEndsWithTheWindow) {
    ScriptedDialogs dialogs;
    // The button has no parent, so it survives the inner block and can still be clicked once the
    // window is gone.
    QPushButton button;
    int clicks = 0;
    {
        QWidget window;
        connectGuarded(&button, &QPushButton::clicked, dialogs, &window, [&] { ++clicks; });
        button.click();
    }
    button.click();
    EXPECT_EQ(clicks, 1);
}

TEST(Hourglass, ShownDuringTheRunAndRestoredWhenItFails) {
    // Override cursors are shared by the whole application, so one left behind by another test
    // would make the checks below meaningless.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    ScriptedDialogs dialogs;
    Qt::CursorShape during = Qt::ArrowCursor;
    guarded(dialogs, nullptr, [&] {
        // Override cursors form a stack. The shape is read after the inner one has ended, so it
        // shows whether the outer one is still in force.
        HourglassCursor outer;
        { HourglassCursor inner; }
        during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                : Qt::ArrowCursor;
        // Unwinding destroys the outer cursor object before guarded returns, which is why no
        // override cursor may be left afterwards.
        throw EWriteError();
    });
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST(Hourglass, ProcessMessagesRunsPendingEvents) {
    bool ran = false;
    QTimer::singleShot(0, qApp, [&] { ran = true; });
    ProcessMessages process = processMessages;
    // A zero timer fires only when events are processed. The limit of 100 rounds turns a timer
    // that never fires into a failure and not an endless loop.
    for (int i = 0; i < 100 && !ran; ++i) {
        process();
    }
    EXPECT_TRUE(ran);
}

TEST(FixedSize, WindowKeepsItsSizeAndLosesMaximise) {
    QWidget window;
    window.resize(343, 97);
    window.show();
    makeFixedSize(&window);
    // Changing the window flags hides a QWidget that was on screen, so a window that was visible
    // before the call has to be shown again.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.minimumSize(), QSize(343, 97));
    EXPECT_EQ(window.maximumSize(), QSize(343, 97));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // Never sized: it is fixed at what its contents need.
    QWidget unsized;
    auto* button = new QPushButton(QStringLiteral("&Fermer"), &unsized);
    button->move(0, 0);
    makeFixedSize(&unsized);
    // Equal minimum and maximum sizes are what make the window fixed. The next check rules out a
    // zero width or height, which would also pass as equal.
    EXPECT_EQ(unsized.minimumSize(), unsized.maximumSize());
    EXPECT_FALSE(unsized.minimumSize().isEmpty());
}

} // namespace
} // namespace qb
