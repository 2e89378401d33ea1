// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbox's windows on a real X display under a window manager: where they open, the
// titles the manager shows and the buttons it offers. Run through testsupport/x11session.sh.
#include "dircompare/window/fDirSpec.h"
#include "dircompare/window/fWMatch.h"
#include "formconv/wizard/fDfm2Txt.h"
#include "iconconv/window/fIco2Bmp.h"
#include "platform/ui/qtdialogs.h"
#include "shell/QUILLBOX.h"
#include "shell/fMain.h"
#include "shell/tests/scriptedtoolbox.h"
#include "tableexport/window/fExport.h"
#include "testsupport/waitfor.h"
#include "testsupport/x11properties.h"
#include "textsearch/window/fGrep.h"
#include "timestamp/window/fTouch.h"
#include "unloader/window/fKill.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using qb::testing::waitUntil;

// Counts the window state changes a window is told of, for as long as it lives.
class StateChanges : public QObject {
public:
    // The pointer is used again in the destructor, so the window must outlive its counter.
    explicit StateChanges(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~StateChanges() override { window_->removeEventFilter(this); }
    StateChanges(const StateChanges&) = delete;
    StateChanges& operator=(const StateChanges&) = delete;

    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowStateChange) {
            ++count_;
        }
        // Returning false lets the event go on to the window, which must still react to the change
        // being counted.
        return false;
    }

private:
    QWidget* window_;
    int count_ = 0;
};
using qb::testing::x11AtomNames;
using qb::testing::x11Framed;
using qb::testing::x11OuterFrame;
using qb::testing::x11Text;

// True once the window manager has taken the window in: it framed it and said what the
// user may do with it.
bool managed(QWidget* window) {
    return window->isVisible() && x11Framed(window) &&
           !x11AtomNames(window->winId(), "_NET_WM_ALLOWED_ACTIONS").isEmpty();
}

bool showManaged(QWidget* window) {
    // The conditions run in order and stop at the first failure: the steadiness of the frame is
    // only worth waiting for once the manager has put one around the window.
    window->show();
    // Long waits: the suite may share the machine with sanitizer builds.
    return QTest::qWaitForWindowExposed(window, 30000) &&
           waitUntil([window] { return managed(window); }, 30000) &&
           qb::testing::x11WaitForSteadyFrame(window);
}

// Where a tool is expected to open: centred on the launcher, centred on the screen, or with its
// frame's top left corner at a given point.
enum class Place { OnLauncher, OnScreen, At };

// What the tests expect of one tool window. The point in `at` is only compared when place is At.
struct WindowCase {
    QWidget* window;
    const char* caption;
    Place place;
    QPoint at = {};
    bool resizable = false;
};

// Gives each test its own toolbox and a launcher that is already on screen and framed by the
// window manager, so tests can measure frames straight away.
class DesktopTest : public testing::Test {
protected:
    static void SetUpTestSuite() { nameApplication(); }

    void SetUp() override {
        ASSERT_NE(qb::testing::x11Connection(), nullptr) << "not on an X display";
        launcher_ = createForms(toolbox_.services);
        ASSERT_TRUE(showManaged(launcher_.get()));
    }

    // The order of the list is the order in which the tests show the tools. WMatch passes {} for
    // the point it does not use, so as to reach the resizable flag after it.
    std::vector<WindowCase> tools() const {
        return {
            {FormGrep, "Grep", Place::OnLauncher},
            {FormTouch, "Touch", Place::OnLauncher},
            {FormDfm2Txt, "Utilitaire de Conversion de Formulaires Delphi", Place::OnLauncher},
            {FormIco2Bmp, "Ico -> Bmp", Place::OnLauncher},
            {FormKill, "Déchargeur de DLL", Place::OnLauncher},
            {FormExport, "Exportation d'une table", Place::OnScreen},
            {FormWMatch, "WMatch", Place::OnScreen, {}, true},
            {FormDirSpec, "Directory", Place::At, {228, 211}, true},
        };
    }

    // Declared before the launcher, and so destroyed after it: the launcher was created from this
    // object's services.
    ScriptedToolbox toolbox_;
    std::unique_ptr<TFormMain> launcher_;
};

TEST_F(DesktopTest, EveryWindowOpensWhereItBelongsAndWhole) {
    EXPECT_EQ(x11OuterFrame(launcher_.get()).topLeft(), QPoint(26, 141));
    const QRect screen = launcher_->screen()->availableGeometry();
    const QPoint launcherCentre = x11OuterFrame(launcher_.get()).center();
    for (const WindowCase& tool : tools()) {
        ASSERT_TRUE(showManaged(tool.window)) << tool.caption;
        const QRect frame = x11OuterFrame(tool.window);
        EXPECT_TRUE(screen.contains(frame)) << tool.caption;
        switch (tool.place) {
        case Place::At:
            EXPECT_EQ(frame.topLeft(), tool.at) << tool.caption;
            break;
        case Place::OnScreen:
            // The distance is the horizontal and vertical offsets added together; 2 leaves room
            // for the rounding of centres in frames of odd size.
            EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2) << tool.caption;
            break;
        case Place::OnLauncher: {
            // Centred on the launcher, pushed back onto the screen where it would stick out.
            const QPoint wanted = launcherCentre - QPoint(frame.width() / 2, frame.height() / 2);
            // Only the left and top edges are corrected. With the launcher's centre at x = 150 and
            // a frame 400 wide, wanted.x() is -50, and on a screen starting at 0 the frame is
            // expected at 0. The right and bottom edges are covered by the contains() check above.
            const QPoint kept(std::max(screen.left(), wanted.x()),
                              std::max(screen.top(), wanted.y()));
            EXPECT_LE((frame.topLeft() - kept).manhattanLength(), 2)
                << tool.caption << " at " << frame.x() << "," << frame.y() << " wanted " << kept.x()
                << "," << kept.y();
            break;
        }
        }
        tool.window->hide();
    }
}

TEST_F(DesktopTest, AWindowOwnedByALauncherInTheCornerStaysOnTheScreen) {
    const QRect screen = launcher_->screen()->availableGeometry();
    // Leaves only about 200 by 60 pixels of the launcher on the screen, so a tool centred on it
    // would stick out unless it is pushed back.
    launcher_->move(screen.right() - 200, screen.bottom() - 60);
    // The window manager carries out the move in its own time; a tool shown earlier could still be
    // placed by the old position.
    ASSERT_TRUE(waitUntil([&] { return x11OuterFrame(launcher_.get()).right() > screen.right(); }));
    for (QWidget* tool : std::initializer_list<QWidget*>{FormTouch, FormKill, FormGrep}) {
        ASSERT_TRUE(showManaged(tool));
        EXPECT_TRUE(screen.contains(x11OuterFrame(tool))) << tool->windowTitle().toStdString();
        tool->hide();
    }
}

TEST_F(DesktopTest, TheWindowManagerShowsTheCaptionsAsTheyAre) {
    EXPECT_EQ(x11Text(launcher_->winId(), "_NET_WM_NAME").toStdString(),
              "Norvane's Quillbox - v1.1");
    for (const WindowCase& tool : tools()) {
        ASSERT_TRUE(showManaged(tool.window)) << tool.caption;
        EXPECT_EQ(x11Text(tool.window->winId(), "_NET_WM_NAME").toStdString(), tool.caption);
        tool.window->hide();
    }
}

TEST_F(DesktopTest, MessageBoxesAreTitledByTheirKindOrTheProgram) {
    qb::QtDialogs real;
    const std::vector<std::pair<qb::MsgKind, const char*>> boxes = {
        {qb::MsgKind::Confirmation, "Confirmation"},
        {qb::MsgKind::Error, "Erreur"},
        {qb::MsgKind::Plain, "quillbox"},
    };
    for (const auto& [kind, title] : boxes) {
        QString shown;
        // Queued before the box opens, because messageDlg holds this function up until the box is
        // closed; the timer then fires from the box's own event loop. If no managed box turns up,
        // shown stays empty and the title comparison below fails.
        QTimer::singleShot(0, [&shown] {
            QWidget* box = nullptr;
            waitUntil([&box] {
                box = QApplication::activeModalWidget();
                return box != nullptr && managed(box);
            });
            if (box != nullptr) {
                shown = x11Text(box->winId(), "_NET_WM_NAME");
                // Closes the box so that messageDlg returns and the loop can go on to the next
                // kind.
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        real.messageDlg(launcher_.get(), QStringLiteral("Texte"), kind, qb::MsgButton::OK);
        EXPECT_EQ(shown.toStdString(), title);
    }
}

// The title bar buttons a window asks for, as the Motif hints carry them to the manager.
struct TitleButtons {
    bool menu = false;
    bool minimise = false;
    bool maximise = false;
    bool close = false;
};

TitleButtons titleButtons(QWidget* window) {
    const QByteArray hints = qb::testing::x11Property(window->winId(), "_MOTIF_WM_HINTS");
    // Three 32-bit words are read below, which takes 12 bytes. A window with no hints, or shorter
    // ones, reports no buttons at all.
    if (hints.size() < 12) {
        return {};
    }
    quint32 words[3] = {};
    memcpy(words, hints.constData(), sizeof words); // flags, functions, decorations
    // The lowest two bits of the flags say whether the functions and decorations words count. A
    // word that does not count is replaced by a mask with every button's bit set, since a window
    // that states no wish gets them all.
    const quint32 functions = words[0] & 1 ? words[1] : 0x3e;
    const quint32 decorations = words[0] & 2 ? words[2] : 0x7e;
    // Minimise and maximise count as asked for if either word has them; the menu is read from the
    // decorations and close from the functions. Flags 3, functions 0x24 and decorations 0x1a give
    // menu and close but neither of the other two.
    return {(decorations & 0x10) != 0, (decorations & 0x20) != 0 || (functions & 0x08) != 0,
            (decorations & 0x40) != 0 || (functions & 0x10) != 0, (functions & 0x20) != 0};
}

TEST_F(DesktopTest, ToolWindowsHaveNoMinimiseBoxAndFixedOnesCannotGrow) {
    const TitleButtons bar = titleButtons(launcher_.get());
    EXPECT_TRUE(bar.menu && bar.minimise && bar.close);
    EXPECT_FALSE(bar.maximise);
    EXPECT_TRUE(x11AtomNames(launcher_->winId(), "_NET_WM_ALLOWED_ACTIONS")
                    .contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")));
    for (const WindowCase& tool : tools()) {
        ASSERT_TRUE(showManaged(tool.window)) << tool.caption;
        const TitleButtons buttons = titleButtons(tool.window);
        EXPECT_TRUE(buttons.menu && buttons.close) << tool.caption;
        EXPECT_FALSE(buttons.minimise) << tool.caption;
        EXPECT_FALSE(buttons.maximise) << tool.caption;
        // What the manager lets the user do with the frame.
        const QStringList actions = x11AtomNames(tool.window->winId(), "_NET_WM_ALLOWED_ACTIONS");
        // Checked for equality with the flag, so a fixed window that can be resized fails just as
        // a resizable one that cannot.
        EXPECT_EQ(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), tool.resizable)
            << tool.caption;
        EXPECT_EQ(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")), tool.resizable)
            << tool.caption;
        // Whatever the manager offers, a tool minimised all the same comes back: once the
        // window has been told of the change, and has answered it.
        const StateChanges changes(tool.window);
        tool.window->showMinimized();
        // The counter was set up before minimising, so the change cannot be missed. Without this
        // wait, the next one could succeed at once on a window that has not been minimised yet.
        EXPECT_TRUE(waitUntil([&] { return changes.count() > 0; })) << tool.caption;
        // Asks both Qt and the manager's own state property, as the two may learn of the restored
        // window at different moments.
        EXPECT_TRUE(waitUntil([&] {
            return tool.window->isVisible() && !tool.window->isMinimized() &&
                   !x11AtomNames(tool.window->winId(), "_NET_WM_STATE")
                        .contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
        })) << tool.caption;
        tool.window->hide();
    }
}

TEST_F(DesktopTest, ASecondStartsTokenGivesTheLauncherTheKeyboardFocus) {
    QWidget other;
    other.setWindowTitle(QStringLiteral("ailleurs"));
    other.resize(200, 100);
    ASSERT_TRUE(showManaged(&other));
    other.activateWindow();
    // The focus must really be elsewhere first; otherwise the last check could pass on a launcher
    // that had been active all along.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }));
    // Through the window manager, with the time a desktop's startup id carries.
    launcher_->activateFromOtherStart(QStringLiteral("quillbox-1-host-quillbox-0_TIME1"));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == launcher_.get(); }));
}

} // namespace
