// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"
#include "platform/ui/hourglass.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;

namespace qb {
class Dialogs;
class TDirectoryListBox;
class TDriveComboBox;
class TExplorerButton;
class TFileListBox;
class TFilterComboBox;
class THeader;
class TSpinEdit;
} // namespace qb

// The Touch window: files of one directory are picked into a target list and stamped, one
// after the other, with today's date at the chosen hour (version), minute (release) and
// second (build). A run can be stopped between two files.
class TFormTouch : public QDialog {
    Q_OBJECT
public:
    // The running program: the user's international settings and the application's own
    // message processing.
    explicit TFormTouch(qb::Dialogs& dialogs, QWidget* parent = nullptr);
    // `settings` must outlive the window. `processMessages` is called before each file of a
    // run; it lets the user's clicks (the stop button among them) reach the window.
    TFormTouch(qb::Dialogs& dialogs, const qb::FormatSettings& settings,
               qb::ProcessMessages processMessages, QWidget* parent = nullptr);
    ~TFormTouch() override;

    // The file types offered, as description|mask pairs.
    static const QString fileFilter;

    // Controls, as the form lays them out.
    qb::TDriveComboBox* DriveComboBox = nullptr;
    qb::TDirectoryListBox* DirectoryListBox = nullptr;
    QLabel* DirLabel = nullptr;
    qb::TFilterComboBox* FilterComboBox = nullptr;
    QLineEdit* FileEdit = nullptr;
    qb::TFileListBox* FileListBox = nullptr;
    QListWidget* SelectedListBox = nullptr;
    qb::TSpinEdit* HourSpinEdit = nullptr;
    qb::TSpinEdit* MinuteSpinEdit = nullptr;
    qb::TSpinEdit* SecSpinEdit = nullptr;
    qb::THeader* Header = nullptr;
    QTimer* Timer1 = nullptr;

    qb::TExplorerButton* btnClose = nullptr;
    qb::TExplorerButton* BtnSetCurrentTime = nullptr;
    qb::TExplorerButton* BtnStop = nullptr;
    qb::TExplorerButton* BtnTouch = nullptr;
    qb::TExplorerButton* BtnAddFile = nullptr;
    qb::TExplorerButton* BtnAddAll = nullptr;
    qb::TExplorerButton* BtnRemoveFile = nullptr;
    qb::TExplorerButton* BtnRemoveAll = nullptr;

    // Event handlers. The window connects them inside the handler guard, so a failure shows
    // in the error box; called directly, they throw.
    void BtnCloseClick();
    void SetSetCurrentTimeClick();
    void BtnStopClick();
    void BtnTouchClick();
    void BtnAddFileClick();
    void AddAllBtnClick();
    void BtnRemoveFileClick();
    void BtnRemoveAllClick();
    void FileListBoxDblClick();
    void SelectedListBoxDblClick();
    void DirectoryListBoxChange();
    void Timer1Timer();

    // Stamps one file (see timestamp/touchfile.h) with the window's settings.
    void TouchFile(const QString& path, const QString& stampText);

    // Closing the window also ends a run before its next file: the stamping would otherwise
    // go on behind the launcher.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layOutControls();
    void connectHandlers();
    void updateTouchButton();
    QString currentStampText() const;

    qb::Dialogs& dialogs_;
    const qb::FormatSettings& settings_;
    qb::ProcessMessages processMessages_;
    bool running_ = false;
};
