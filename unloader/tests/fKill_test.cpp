// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/modules/fakemodules.h"
#include "platform/ui/scripteddialogs.h"
#include "unloader/window/fKill.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

using qb::MsgButton;
using qb::MsgKind;

QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts.append(list->item(i)->text());
    }
    return texts;
}

// The fake service is filled before each test, but the window is made at the first call of
// window(). A test can therefore change the modules beforehand to shape what the window reads on
// opening, or afterwards to make its list out of date.
class UnloaderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        modules.add("snd", 1);
        modules.add("loop", 0);
        // Loaded, but not a library, so it gets no row: fuse is row 2 and btrfs row 3.
        modules.addProgram("kernel_part", 1);
        modules.add("fuse", 2);
        modules.add("btrfs", 5);
    }

    TFormKill& window() {
        if (!window_) {
            window_ = std::make_unique<TFormKill>(dialogs, modules);
            window_->show();
        }
        return *window_;
    }

    // Rows count the listed libraries, not the modules added. Each call adds to the selection, as
    // the list allows several selected items.
    void select(std::initializer_list<int> rows) {
        for (const int row : rows) {
            window().lbDLLList->item(row)->setSelected(true);
        }
    }

    // A real click, so the test passes through the guarded connection and sees errors as the boxes
    // a user would get.
    void kill() { QTest::mouseClick(window().BtnUnload, Qt::LeftButton); }

    qb::FakeModuleService modules;
    qb::ScriptedDialogs dialogs;
    // Declared last and so destroyed first, while the modules and dialogs that the window refers
    // to still exist.
    std::unique_ptr<TFormKill> window_;
};

TEST_F(UnloaderWindow, OpensWithTheLibrariesListed) {
    TFormKill& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Déchargeur de DLL"));
    EXPECT_EQ(items(w.lbDLLList), (QStringList{"snd (1)", "loop (0)", "fuse (2)", "btrfs (5)"}));
    EXPECT_EQ(w.Header->text(), QStringLiteral("4 DLL Chargées"));
    EXPECT_FALSE(w.Confirm->isChecked());
    EXPECT_TRUE(w.BtnUnload->isEnabled());
    EXPECT_EQ(w.lbDLLList->selectionMode(), QAbstractItemView::ExtendedSelection);
    ASSERT_EQ(w.listed().size(), 4u);
    EXPECT_EQ(w.listed()[3].entry.name, "btrfs");
    // Opening the window reads the modules but releases none and asks nothing.
    EXPECT_TRUE(modules.releases().empty());
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(UnloaderWindow, WithoutConfirmationEverySelectedLibraryGoesAtOnce) {
    // Row 0 is snd, used once, and row 3 is btrfs, used five times: six releases in all.
    select({0, 3});
    kill();
    EXPECT_TRUE(dialogs.calls.empty());
    // btrfs, used five times, is released five times.
    EXPECT_EQ(modules.releases(),
              (std::vector<std::string>{"snd", "btrfs", "btrfs", "btrfs", "btrfs", "btrfs"}));
    EXPECT_EQ(items(window().lbDLLList), (QStringList{"loop (0)", "fuse (2)"}));
    EXPECT_EQ(window().Header->text(), QStringLiteral("2 DLL Chargées"));
    EXPECT_EQ(window().listed()[1].entry.name, "fuse");
}

TEST_F(UnloaderWindow, ThreeQuestionsInListOrderOnlyOkUnloads) {
    window().Confirm->setChecked(true);
    // Selected as 3, 0, 1 but asked about as 0, 1, 3, because the handler walks the rows and not
    // the order of selection. The Cancel in the middle therefore falls on loop.
    select({3, 0, 1});
    // The answers are queued before the click, since kill() returns after the handler has asked
    // its questions.
    dialogs.answerMessage(MsgButton::OK);
    dialogs.answerMessage(MsgButton::Cancel);
    dialogs.answerMessage(MsgButton::OK);
    kill();

    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 3u);
    const QStringList names = {"snd", "loop", "btrfs"};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].kind, MsgKind::Confirmation);
        EXPECT_EQ(boxes[i].title, QStringLiteral("Confirmation"));
        EXPECT_EQ(boxes[i].buttons, MsgButton::OK | MsgButton::Cancel);
        EXPECT_EQ(boxes[i].text, QStringLiteral("Etes-vous vraiment sûr de vouloir décharger ") +
                                     names[static_cast<qsizetype>(i)] + QStringLiteral("?"));
    }
    EXPECT_FALSE(modules.loaded("snd"));
    EXPECT_TRUE(modules.loaded("loop"));
    EXPECT_FALSE(modules.loaded("btrfs"));
    EXPECT_EQ(items(window().lbDLLList), (QStringList{"loop (0)", "fuse (2)"}));
}

TEST_F(UnloaderWindow, KillWithNothingSelectedOnlyRefreshes) {
    // Opens the window first, so that the two changes below are unknown to its list until the
    // click rebuilds it.
    window();
    modules.remove("loop");
    modules.add("new_one", 3);
    kill();
    EXPECT_TRUE(modules.releases().empty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(items(window().lbDLLList),
              (QStringList{"snd (1)", "fuse (2)", "btrfs (5)", "new_one (3)"}));
}

TEST_F(UnloaderWindow, RefusalsAreNamedInOneErrorBoxAfterTheRefresh) {
    modules.refuse("snd", EPERM);
    modules.refuse("fuse", EWOULDBLOCK);
    // Set before the window opens, so that the row reads "fuse (1)" and the refusal speaks of a
    // single use.
    modules.setUsage("fuse", 1);
    window();
    select({0, 1, 2});
    kill();
    // The refusal of snd does not stop the loop. loop, with a usage count of 0, is still released
    // once.
    EXPECT_EQ(modules.releases(), (std::vector<std::string>{"snd", "loop", "fuse"}));
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Impossible de décharger ces modules :\n"
                             "snd : opération non permise (réservée à l'administrateur)\n"
                             "fuse : encore utilisé (1 utilisation)"));
    // The refused modules keep their rows and the unloaded loop is gone.
    EXPECT_EQ(items(window().lbDLLList), (QStringList{"snd (1)", "fuse (1)", "btrfs (5)"}));
}

TEST_F(UnloaderWindow, ListsAtMostThreeHundredLibraries) {
    // The 4 libraries of SetUp and these 400 make 404. The first 300 are kept, so 296 extras fit,
    // extra0 to extra295, and the last one stands in row 4 + 295 = 299.
    for (int i = 0; i < 400; ++i) {
        modules.add("extra" + std::to_string(i), 1);
    }
    EXPECT_EQ(window().lbDLLList->count(), 300);
    EXPECT_EQ(window().listed().size(), 300u);
    EXPECT_EQ(window().Header->text(), QStringLiteral("300 DLL Chargées"));
    EXPECT_EQ(window().lbDLLList->item(299)->text(), QStringLiteral("extra295 (1)"));
}

TEST_F(UnloaderWindow, ReopeningShowsTheOldListRefreshBringsItUpToDate) {
    TFormKill& w = window();
    w.show();
    modules.setUsage("snd", 4);
    modules.remove("loop");
    QTest::mouseClick(w.BtnClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    w.show();
    // The service already has snd at 4 and no loop. Showing the window again reads nothing, so the
    // old texts are still there until the refresh below.
    EXPECT_EQ(items(w.lbDLLList), (QStringList{"snd (1)", "loop (0)", "fuse (2)", "btrfs (5)"}));
    QTest::mouseClick(w.BtnRefresh, Qt::LeftButton);
    EXPECT_EQ(items(w.lbDLLList), (QStringList{"snd (4)", "fuse (2)", "btrfs (5)"}));
    EXPECT_EQ(w.Header->text(), QStringLiteral("3 DLL Chargées"));
    w.hide();
}

TEST_F(UnloaderWindow, RunningOutOfMemoryEmptiesListAndStoreTogether) {
    window();
    // The listing fails with std::bad_alloc, which readDllListing lets through and LoadListBox
    // turns into the box checked below. The window was opened beforehand, so there are four rows
    // to lose.
    modules.failMemoryOn("fuse");
    QTest::mouseClick(window().BtnRefresh, Qt::LeftButton);
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur"));
    EXPECT_EQ(boxes[0].buttons, qb::MsgButtons(MsgButton::Abort));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Plus de mémoire. Abandon."));
    EXPECT_EQ(window().lbDLLList->count(), 0);
    EXPECT_TRUE(window().listed().empty());
    EXPECT_EQ(window().Header->text(), QStringLiteral("0 DLL Chargées"));
}

// Two systems without a list and one whose list is empty. The last must still show the list page
// with both buttons enabled, which tells "nothing loaded" from "nothing to read".
TEST_F(UnloaderWindow, WithoutAListALineInItsPlaceSaysWhy) {
    const struct {
        const char* what;
        std::function<void(qb::FakeModuleService&)> system;
        QString note; // empty: the list shows
        bool canUnload;
        bool canRefresh;
    } cases[] = {
        {"no loadable modules", [](auto& m) { m.setUnsupported(); },
         QStringLiteral("Aucun module chargeable sur ce système"), false, false},
        {"an unreadable list", [](auto& m) { m.failListing(EACCES); },
         QStringLiteral("Liste des modules illisible : Accès au fichier refusé"), false, true},
        {"modules, none loaded",
         [](auto& m) {
             for (const char* name : {"snd", "loop", "kernel_part", "fuse", "btrfs"}) {
                 m.remove(name);
             }
         },
         QString(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh service for each case, declared before the window so that it outlives it.
        qb::FakeModuleService system;
        system.add("snd", 1);
        c.system(system);
        TFormKill w(dialogs, system);
        w.show();
        EXPECT_EQ(w.Header->text(), QStringLiteral("0 DLL Chargées"));
        EXPECT_EQ(w.lbDLLList->count(), 0);
        EXPECT_TRUE(w.listed().empty());
        // Compares two truth values, so it fails both when an expected note is missing and when
        // the note covers a list.
        EXPECT_EQ(w.ListPlace->currentWidget() == w.ListNote, !c.note.isEmpty());
        EXPECT_EQ(w.ListNote->isVisible(), !c.note.isEmpty());
        if (!c.note.isEmpty()) {
            EXPECT_EQ(w.ListNote->text(), c.note);
        }
        EXPECT_EQ(w.BtnUnload->isEnabled(), c.canUnload);
        // An unreadable list may be readable at the next try, so refreshing stays possible; a
        // system without modules has nothing to read again.
        EXPECT_EQ(w.BtnRefresh->isEnabled(), c.canRefresh);
        EXPECT_TRUE(w.BtnClose->isEnabled());
        EXPECT_TRUE(dialogs.calls.empty());
        EXPECT_TRUE(system.releases().empty());
    }
}

TEST_F(UnloaderWindow, ARefreshReadsAListThatBecameReadable) {
    // Set before the first window() call, so the reading done by the constructor is the one that
    // fails.
    modules.failListing(EACCES);
    TFormKill& w = window();
    ASSERT_EQ(w.ListPlace->currentWidget(), w.ListNote);
    // Error 0 lifts the failure, and the next reading succeeds.
    modules.failListing(0);
    QTest::mouseClick(w.BtnRefresh, Qt::LeftButton);
    EXPECT_EQ(w.ListPlace->currentWidget(), w.lbDLLList);
    EXPECT_EQ(items(w.lbDLLList), (QStringList{"snd (1)", "loop (0)", "fuse (2)", "btrfs (5)"}));
    // The button was disabled along with the note, and the successful reading has to enable it
    // again.
    EXPECT_TRUE(w.BtnUnload->isEnabled());
    EXPECT_TRUE(dialogs.calls.empty());
}

} // namespace
