// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/window/directorychooser.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {
class Dialogs;
class TDirectoryListBox;
class TDriveComboBox;
} // namespace qb

// The directory chooser of the comparison: a drive, a directory and a file mask for one
// side. One object serves both sides and keeps its directory and mask between uses.
class TFormDirSpec : public QDialog, public qb::dircompare::DirectoryChooser {
    Q_OBJECT
public:
    explicit TFormDirSpec(qb::Dialogs& dialogs, QWidget* parent = nullptr);

    // The mask handed over and taken back; Filespec is reloaded from it at every activation.
    QString FileMask;

    QLabel* Label2 = nullptr;
    QLabel* PathLabel = nullptr;
    qb::TDirectoryListBox* DirectoryListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    qb::TDriveComboBox* DriveComboBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Filespec = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void FormActivate();
    void BitBtn1Click();

    // DirectoryChooser
    QString directory() const override;
    void setDirectory(const QString& directory) override;
    QString fileMask() const override { return FileMask; }
    void setFileMask(const QString& mask) override { FileMask = mask; }
    bool showModal() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qb::Dialogs& dialogs_;
};
