// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "unloader/dlllisting.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace qb {
class Dialogs;
class ModuleService;
} // namespace qb

// The Déchargeur de DLL window, shown modally from the launcher: the loaded libraries with
// their usage counts, and "&Kill" to force the selected ones out. The list is read when the
// window is made and again only by its own buttons, so a reopened window shows it as it was.
class TFormKill : public QDialog {
    Q_OBJECT
public:
    // `modules` must outlive the window.
    TFormKill(qb::Dialogs& dialogs, qb::ModuleService& modules, QWidget* parent = nullptr);

    QLabel* Banner = nullptr;
    QLabel* Header = nullptr;
    QListWidget* lbDLLList = nullptr;
    QLabel* ListNote = nullptr;          // in the list's place when there is no list
    QStackedWidget* ListPlace = nullptr; // the list or the note
    QCheckBox* Confirm = nullptr;
    QPushButton* BtnUnload = nullptr;
    QPushButton* BtnRefresh = nullptr;
    QPushButton* BtnClose = nullptr;

    void LoadListBox();
    bool IsDLL(const qb::ModuleEntry& module);
    void btnRefreshClick();
    void btnUnloadClick();
    void lbDLLListClick();
    void btnCloseClick();

    // The stored copies, position k behind item k of lbDLLList.
    const std::vector<qb::unloader::ListedDll>& listed() const { return listed_; }

private:
    void FormCreate();
    void showListed();

    qb::Dialogs& dialogs_;
    qb::ModuleService& modules_;
    std::vector<qb::unloader::ListedDll> listed_;
};
