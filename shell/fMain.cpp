// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fMain.h"

#include "platform/ui/explorerbutton.h"
#include "platform/ui/windowplacement.h"
#include "shell/appicon.h"
#include "shell/handover.h"
#include "shell/launchericons.h"
#include "shell/officecaption.h"
#include "shell/panelclock.h"
#include "shell/x11activation.h"

#include <QDialog>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QWindow>

namespace {

// The bar's geometry: the caption strip on top, then the row of 40 x 40 buttons, then the
// hint line and the clock panel side by side.
constexpr int captionHeight = 18;
constexpr int buttonTop = captionHeight + 4;
constexpr int buttonSide = 40;
constexpr int panelTop = buttonTop + buttonSide + 4;
constexpr int panelHeight = 16;
constexpr int clientWidth = 335;
constexpr int clientHeight = panelTop + panelHeight + 5;
constexpr quint32 captionColour = 12615935; // red 255, green 128, blue 192

} // namespace

using launcher_icons::Tool;

TFormMain::TFormMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Norvane's Quillbox - v1.1"));
    setWindowIcon(quillboxApplicationIcon()); // the tool windows show it too
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    MSOfficeCaption1 = new TMSOfficeCaption(this);
    MSOfficeCaption1->setObjectName(QStringLiteral("MSOfficeCaption1"));
    MSOfficeCaption1->Color = TMSOfficeCaption::fromWindowsColor(captionColour);
    MSOfficeCaption1->setGeometry(0, 0, clientWidth, captionHeight);

    BtnGrep = addButton("BtnGrep", 7, QStringLiteral("Grep"), launcher_icons::toolIcon(Tool::Grep),
                        &TFormMain::BtnGrepClick);
    BtnTouch = addButton("BtnTouch", 47, QStringLiteral("Touch"),
                         launcher_icons::toolIcon(Tool::Touch), &TFormMain::BtnTouchClick);
    BtnDFM2TXT = addButton("BtnDFM2TXT", 87, QStringLiteral("DFM<->TXT"),
                           launcher_icons::toolIcon(Tool::Dfm2Txt), &TFormMain::BtnDfm2TxtClick);
    BtnExport = addButton("BtnExport", 127, QStringLiteral("DB Export"),
                          launcher_icons::toolIcon(Tool::Export), &TFormMain::tbBtnExportClick);
    BtnICO2BMP = addButton("BtnICO2BMP", 167, QStringLiteral("ICO<->BMP"),
                           launcher_icons::toolIcon(Tool::Ico2Bmp), &TFormMain::tbBtnIco2BmpClick);
    BtnKillDll = addButton("BtnKillDll", 207, QStringLiteral("Kill DLL"),
                           launcher_icons::toolIcon(Tool::KillDll), &TFormMain::BtnKillClick);
    BtnWMatch = addButton("BtnWMatch", 247, QString(), launcher_icons::toolIcon(Tool::WMatch),
                          &TFormMain::BtnWMatchClick);
    BtnQuit = addButton("BtnQuit", 287, QStringLiteral("Quitter"),
                        launcher_icons::toolIcon(Tool::Quit), &TFormMain::BtnQuitClick);

    PanelHint = new QLabel(this);
    PanelHint->setObjectName(QStringLiteral("PanelHint"));
    PanelHint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelHint->setIndent(3);
    PanelHint->setGeometry(4, panelTop, 157, panelHeight);

    PanelClock1 = new TPanelClock(this);
    PanelClock1->setObjectName(QStringLiteral("PanelClock1"));
    PanelClock1->ClockWidth = 56;
    PanelClock1->setHints(QStringLiteral("Cliquer pour voir les resources"),
                          QStringLiteral("Cliquer pour voir l'horloge"));
    PanelClock1->AlertFont = small;
    PanelClock1->setGeometry(162, panelTop, 167, panelHeight);
    PanelClock1->installEventFilter(this);

    setFixedSize(clientWidth, clientHeight);
    qb::placeWindow(this, qb::Placement::atPosition(26, 141));
}

qb::TExplorerButton* TFormMain::addButton(const char* name, int x, const QString& hint,
                                          const QIcon& icon, void (TFormMain::*handler)()) {
    // The hint goes to the hint line (through the status tip) and beside the mouse.
    auto* button = new qb::TExplorerButton(icon, QString(), hint, this);
    button->setObjectName(QLatin1String(name));
    button->move(x, buttonTop);
    button->setButtonSize(buttonSide, buttonSide);
    button->setAccessibleName(hint.isEmpty() ? QStringLiteral("WMatch") : hint);
    connect(button, &qb::TExplorerButton::clicked, this, handler);
    button->installEventFilter(this);
    return button;
}

bool TFormMain::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    // A control's tooltip opens under the bar, at the control's left: beside the mouse it
    // would cover the hint line and the clock, which say the same and more.
    auto* control = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::ToolTip && control != nullptr && control->parentWidget() == this) {
        if (control->toolTip().isEmpty()) {
            QToolTip::hideText();
        } else {
            const QPoint below(mapToGlobal(control->pos()).x(), frameGeometry().bottom() + 1);
            QToolTip::showText(below, control->toolTip(), control);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormMain::showHint(const QString& hint) {
    // The panel's width is fixed: a hint too long for it is drawn in a smaller size of the
    // panel's font, down to one still readable, rather than cut.
    constexpr int smallestPixelSize = 8;
    const int room = PanelHint->contentsRect().width() - PanelHint->indent();
    QFont fitted = font();
    while (fitted.pixelSize() > smallestPixelSize &&
           QFontMetrics(fitted).horizontalAdvance(hint) > room) {
        fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    PanelHint->setFont(fitted);
    PanelHint->setText(hint);
}

void TFormMain::mousePressEvent(QMouseEvent* event) {
    // Only the bare surface reaches here: the buttons and panels take their own presses.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TFormMain::activateFromOtherStart(const QString& token) {
    if (isMinimized()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        showNormal();
    } else {
        raise();
    }
    // The focus is the answer to the user's start of the toolbox: a window manager that keeps
    // windows from stealing the focus grants it only with the time of that start.
    if (!requestX11Activation(this, handover::startupTime(token.toStdString()))) {
        activateWindow();
    }
}

void TFormMain::showModal(QDialog* window) {
    if (window != nullptr) {
        window->exec();
    }
}

void TFormMain::BtnGrepClick() {
    showModal(tools_.grep);
}
void TFormMain::BtnTouchClick() {
    showModal(tools_.touch);
}
void TFormMain::BtnDfm2TxtClick() {
    showModal(tools_.dfm2txt);
}
void TFormMain::tbBtnExportClick() {
    showModal(tools_.exportTable);
}
void TFormMain::tbBtnIco2BmpClick() {
    showModal(tools_.ico2bmp);
}
void TFormMain::BtnKillClick() {
    showModal(tools_.kill);
}
void TFormMain::BtnWMatchClick() {
    showModal(tools_.wmatch);
}
void TFormMain::BtnQuitClick() {
    close();
}
