// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/fDirSpec.h"
#include "dircompare/window/fWMatch.h"
#include "formconv/wizard/fDfm2Txt.h"
#include "iconconv/window/fIco2Bmp.h"
#include "platform/ui/explorerbutton.h"
#include "shell/QUILLBOX.h"
#include "shell/fMain.h"
#include "shell/panelclock.h"
#include "shell/tests/scriptedtoolbox.h"
#include "tableexport/window/fExport.h"
#include "testsupport/qtprinters.h"
#include "testsupport/waitfor.h"
#include "textsearch/window/fGrep.h"
#include "timestamp/window/fTouch.h"
#include "unloader/window/fKill.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Drives a real launcher window with synthetic mouse, hover and status-tip events and checks how
// it and the tool windows respond. Each test gets a new launcher from createForms, built on the
// services of its own ScriptedToolbox and shown before the body runs. The tests reach the tools
// through globals such as FormGrep and the launcher's controls through its members. toolbox_ is
// declared before launcher_, so the launcher is destroyed first, while the services it was given
// still exist.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override {
        launcher_ = createForms(toolbox_.services);
        launcher_->show();
        // A fatal failure in SetUp makes Google Test skip the test body, so no test clicks on a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(launcher_.get()));
    }

    ScriptedToolbox toolbox_;
    std::unique_ptr<TFormMain> launcher_;
};

// Nine counts the launcher itself: the eight tools of the table plus FormMain.
TEST_F(LauncherTest, MakesTheNineWindowsOnceAndOwnsThem) {
    // Copies the global pointers, so the table must not be used once launcher_.reset() has run.
    const std::vector<std::pair<QWidget*, const char*>> windows = {
        {FormGrep, "Grep"},
        {FormKill, "Déchargeur de DLL"},
        {FormTouch, "Touch"},
        {FormDfm2Txt, "Utilitaire de Conversion de Formulaires Delphi"},
        {FormIco2Bmp, "Ico -> Bmp"},
        {FormExport, "Exportation d'une table"},
        {FormDirSpec, "Directory"},
        {FormWMatch, "WMatch"},
    };
    EXPECT_EQ(FormMain, launcher_.get());
    EXPECT_EQ(FormMain->windowTitle(), QStringLiteral("Norvane's Quillbox - v1.1"));
    for (const auto& [window, caption] : windows) {
        ASSERT_NE(window, nullptr) << caption;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(caption));
        EXPECT_EQ(window->parent(), FormMain) << caption;
        // Qt embeds a child widget in its parent unless it has a window flag, so having FormMain
        // as parent does not by itself prove a separate window.
        EXPECT_TRUE(window->isWindow()) << caption;
        EXPECT_FALSE(window->isVisible()) << caption;
    }
    // Deleting a QWidget deletes its children, so the tools go with the launcher; the globals must
    // then read null rather than point at freed windows.
    launcher_.reset();
    EXPECT_EQ(FormMain, nullptr);
    EXPECT_EQ(FormWMatch, nullptr);
}

// The launcher and the tool windows show the application icon in all its sizes; the
// comparison window keeps its own.
TEST_F(LauncherTest, WindowsShowTheApplicationIcon) {
    const QIcon application = FormMain->windowIcon();
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(application.availableSizes().contains(QSize(side, side))) << side;
    }
    for (QWidget* tool : std::initializer_list<QWidget*>{FormGrep, FormKill, FormTouch, FormDfm2Txt,
                                                         FormIco2Bmp, FormExport, FormDirSpec}) {
        // Copies of one QIcon share a cache key, so equality here means the same icon, not just
        // one with the same sizes.
        EXPECT_EQ(tool->windowIcon().cacheKey(), application.cacheKey())
            << tool->objectName().toStdString();
    }
    EXPECT_NE(FormWMatch->windowIcon().cacheKey(), application.cacheKey());
}

TEST_F(LauncherTest, EachButtonOpensItsWindowModally) {
    const std::vector<std::pair<qb::TExplorerButton*, QDialog*>> buttons = {
        {launcher_->BtnGrep, FormGrep},       {launcher_->BtnTouch, FormTouch},
        {launcher_->BtnDFM2TXT, FormDfm2Txt}, {launcher_->BtnExport, FormExport},
        {launcher_->BtnICO2BMP, FormIco2Bmp}, {launcher_->BtnKillDll, FormKill},
        {launcher_->BtnWMatch, FormWMatch},
    };
    for (const auto& [button, window] : buttons) {
        QWidget* modal = nullptr;
        int opened = 0;
        // Counts the openings of the search window, closing any that a blocked click
        // would have made so that a failure cannot hang the test.
        QObject::connect(FormGrep, &QDialog::finished, [&] { ++opened; });
        // Must be queued before the click: the click does not return while the tool's modal loop
        // runs, and that loop is what fires this timer.
        QTimer::singleShot(0, [&, window = window] {
            modal = QApplication::activeModalWidget();
            // Queued before the launcher is clicked, so that it can run inside the loop of a
            // search window opened by mistake. It holds the window by value because it may fire
            // after this iteration has ended.
            QTimer::singleShot(0, [window] {
                if (QApplication::activeModalWidget() == FormGrep && window != FormGrep) {
                    FormGrep->done(0);
                }
            });
            // While the tool is open the launcher does not react: a click that reaches its
            // window the way the system delivers it opens nothing.
            QTest::mouseClick(launcher_->windowHandle(), Qt::LeftButton, {},
                              launcher_->BtnGrep->geometry().center());
            // Ends the tool's modal loop, which lets the button click below return.
            window->done(0);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(modal, window) << button->objectName().toStdString();
        EXPECT_TRUE(window->isHidden());
        // The lambda refers to this iteration's counter, so it must be gone before the counter is.
        // The null receiver removes every connection to this signal of FormGrep, not just the
        // lambda's.
        QObject::disconnect(FormGrep, &QDialog::finished, nullptr, nullptr);
        // The search window finishes once in its own iteration, through done(0). In any other
        // iteration a count of 1 would mean that the click on the launcher got through.
        EXPECT_EQ(opened, window == FormGrep ? 1 : 0) << button->objectName().toStdString();
    }
}

TEST_F(LauncherTest, HintLineShowsTheHintOfTheButtonUnderTheMouse) {
    // The order matters: each entry with an empty hint follows one with a text, so it also checks
    // that the previous hint is cleared.
    const std::vector<std::pair<QWidget*, QString>> moves{
        {static_cast<QWidget*>(launcher_->BtnGrep), QStringLiteral("Grep")},
        {launcher_->BtnWMatch, QString()},
        {launcher_->BtnDFM2TXT, QStringLiteral("DFM<->TXT")},
        {launcher_->BtnICO2BMP, QStringLiteral("ICO<->BMP")},
        {launcher_->BtnQuit, QStringLiteral("Quitter")},
        {launcher_->PanelClock1, QStringLiteral("Cliquer pour voir les resources")},
        {launcher_->PanelHint, QString()},
    };
    for (const auto& [widget, hint] : moves) {
        QTest::mouseMove(widget);
        const QString& expected = hint; // a name a lambda can take
        EXPECT_TRUE(
            qb::testing::waitUntil([&] { return launcher_->PanelHint->text() == expected; }, 2000))
            << widget->objectName().toStdString() << " gave \""
            << launcher_->PanelHint->text().toStdString() << '"';
    }
}

TEST_F(LauncherTest, EveryHintFitsTheHintLineAndTooltipsOpenBelowTheBar) {
    QLabel* line = launcher_->PanelHint;
    ASSERT_EQ(line->width(), 157);
    // The width a text can really use: the label's contents without its frame and margins, less
    // the indent.
    const int room = line->contentsRect().width() - line->indent();
    for (const char* hint : {"Grep", "DFM<->TXT", "DB Export", "Cliquer pour voir les resources",
                             "Cliquer pour voir l'horloge"}) {
        // Sent straight to the launcher, without a mouse move; sendEvent returns after delivery,
        // so the text can be checked at once.
        QStatusTipEvent tip(QString::fromUtf8(hint));
        QApplication::sendEvent(launcher_.get(), &tip);
        EXPECT_EQ(line->text(), QString::fromUtf8(hint));
        // The metrics are read after the hint is set, so they measure the font the line has for
        // this very text.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), room) << hint;
        EXPECT_GE(line->font().pixelSize(), 8) << hint;
    }
    // Comes after a long hint, so it also checks that a smaller font used for that one does not
    // stick.
    QStatusTipEvent shortHint(QStringLiteral("Grep"));
    QApplication::sendEvent(launcher_.get(), &shortHint);
    EXPECT_EQ(line->font().pixelSize(), launcher_->font().pixelSize())
        << "a hint that fits as it is";

    // Sends the tooltip event directly, so that the test does not depend on the toolkit's hover
    // delay.
    const auto hover = [](QWidget* control) {
        const QPoint centre = control->rect().center();
        QHelpEvent help(QEvent::ToolTip, centre, control->mapToGlobal(centre));
        QApplication::sendEvent(control, &help);
    };
    for (QWidget* control :
         std::initializer_list<QWidget*>{launcher_->BtnGrep, launcher_->PanelClock1}) {
        hover(control);
        ASSERT_TRUE(qb::testing::waitUntil([] { return QToolTip::isVisible(); }, 2000));
        EXPECT_EQ(QToolTip::text(), control->toolTip());
        QWidget* tipWindow = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // QTipLabel is private to Qt, so the tooltip's window can only be recognised by its
            // class name.
            if (top->inherits("QTipLabel") && top->isVisible()) {
                tipWindow = top;
            }
        }
        ASSERT_NE(tipWindow, nullptr);
        EXPECT_GT(tipWindow->geometry().top(), launcher_->frameGeometry().bottom())
            << control->objectName().toStdString();
        QToolTip::hideText();
    }
    hover(launcher_->BtnWMatch);
    // Polled, because the tooltip of the previous control may still be on screen for a moment.
    EXPECT_TRUE(qb::testing::waitUntil([] { return !QToolTip::isVisible(); }, 2000))
        << "a button without a hint has no tooltip";
}

TEST_F(LauncherTest, ClockPanelClickSwitchesModeAndHint) {
    TPanelClock* clock = launcher_->PanelClock1;
    ASSERT_EQ(clock->mode(), TPanelClock::Mode::Clock);
    // Puts the mouse on the panel first, so that the hint line follows it; the click must then
    // change the line without another move.
    QTest::mouseMove(clock);
    QTest::mouseClick(clock, Qt::LeftButton);
    EXPECT_EQ(clock->mode(), TPanelClock::Mode::Resources);
    EXPECT_EQ(clock->hint(), QStringLiteral("Cliquer pour voir l'horloge"));
    EXPECT_EQ(launcher_->PanelHint->text(), QStringLiteral("Cliquer pour voir l'horloge"));
    const QStringList figures = clock->fieldTexts();
    // Fatal on a mismatch, since the three entries are indexed next.
    ASSERT_EQ(figures.size(), 3);
    EXPECT_TRUE(figures[0].startsWith(QStringLiteral("GDI:")));
    EXPECT_TRUE(figures[1].startsWith(QStringLiteral("SYS:")));
    EXPECT_TRUE(figures[2].startsWith(QStringLiteral("USR:")));

    QTest::mouseClick(clock, Qt::LeftButton);
    EXPECT_EQ(clock->mode(), TPanelClock::Mode::Clock);
    EXPECT_EQ(clock->hint(), QStringLiteral("Cliquer pour voir les resources"));
    // In clock mode hint2 holds the text that hint had in resources mode: the two clicks have
    // swapped them and swapped them back.
    EXPECT_EQ(clock->hint2(), QStringLiteral("Cliquer pour voir l'horloge"));
}

TEST_F(LauncherTest, BarHasAFixedSize) {
    EXPECT_EQ(launcher_->minimumSize(), launcher_->maximumSize());
    const QSize before = launcher_->size();
    // QWidget::resize keeps within the minimum and maximum sizes, so with both equal the request
    // changes nothing.
    launcher_->resize(before.width() + 100, before.height() + 50);
    EXPECT_EQ(launcher_->size(), before);
    EXPECT_FALSE(launcher_->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(LauncherTest, OtherStartRestoresAMinimisedBar) {
    launcher_->showMinimized();
    // Without this, a platform that ignored the minimising would let the checks below pass with
    // nothing restored.
    ASSERT_TRUE(launcher_->isMinimized());
    launcher_->activateFromOtherStart();
    EXPECT_FALSE(launcher_->isMinimized());
    EXPECT_TRUE(launcher_->isVisible());
}

TEST_F(LauncherTest, QuitClosesTheBar) {
    // Quitting must hide the bar without deleting it, since launcher_ still owns it and is read
    // next.
    QTest::mouseClick(launcher_->BtnQuit, Qt::LeftButton);
    EXPECT_FALSE(launcher_->isVisible());
}

} // namespace
