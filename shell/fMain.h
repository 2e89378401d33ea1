// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QWidget>

namespace qb {
class TExplorerButton;
}
class QDialog;
class TMSOfficeCaption;
class TPanelClock;

// The launcher bar: one button per tool, a hint line and a clock panel. Each tool button
// shows its window modally; the last button ends the program. The bar cannot be resized
// and moves when its bare surface is dragged.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    // The windows the buttons open, made once by the program start and kept.
    struct Tools {
        QDialog* grep = nullptr;
        QDialog* touch = nullptr;
        QDialog* dfm2txt = nullptr;
        QDialog* exportTable = nullptr;
        QDialog* ico2bmp = nullptr;
        QDialog* kill = nullptr;
        QDialog* wmatch = nullptr;
    };

    explicit TFormMain(QWidget* parent = nullptr);

    void setTools(const Tools& tools) { tools_ = tools; }

    // Another start of the toolbox asked for this copy: restore the bar when minimised,
    // otherwise raise it, and give it the keyboard focus with that start's activation token.
    void activateFromOtherStart(const QString& token = QString());

    qb::TExplorerButton* BtnGrep;
    qb::TExplorerButton* BtnTouch;
    qb::TExplorerButton* BtnDFM2TXT;
    qb::TExplorerButton* BtnExport;
    qb::TExplorerButton* BtnICO2BMP;
    qb::TExplorerButton* BtnKillDll;
    qb::TExplorerButton* BtnWMatch;
    qb::TExplorerButton* BtnQuit;
    QLabel* PanelHint;
    TPanelClock* PanelClock1;
    TMSOfficeCaption* MSOfficeCaption1;

    void BtnGrepClick();
    void BtnTouchClick();
    void BtnDfm2TxtClick();
    void tbBtnExportClick();
    void tbBtnIco2BmpClick();
    void BtnKillClick();
    void BtnWMatchClick();
    void BtnQuitClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qb::TExplorerButton* addButton(const char* name, int x, const QString& hint, const QIcon& icon,
                                   void (TFormMain::*handler)());
    static void showModal(QDialog* window);
    void showHint(const QString& hint);

    Tools tools_;
};
