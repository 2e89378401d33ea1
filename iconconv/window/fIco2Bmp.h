// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iconconv/iconimage.h"
#include "iconconv/pngdecoder.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace qb {
class Dialogs;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;
} // namespace qb

// The Ico -> Bmp window, shown modally from the launcher: the icon files of a directory,
// a preview of the one clicked, and "ICO -> BMP" to write it as a bitmap beside it.
class TFormIco2Bmp : public QDialog {
    Q_OBJECT
public:
    explicit TFormIco2Bmp(qb::Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* LabelFiles = nullptr;
    qb::TFileListBox* FileListBox1 = nullptr;
    QLabel* LabelDirectories = nullptr;
    QLabel* LabelPath = nullptr;
    qb::TDirectoryListBox* DirectoryListBox1 = nullptr;
    QLabel* LabelFilter = nullptr;
    qb::TFilterComboBox* FilterComboBox1 = nullptr;
    QLabel* LabelDrives = nullptr;
    qb::TDriveComboBox* DriveComboBox1 = nullptr;
    QLabel* LabelPreview = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* pbConvert = nullptr;
    QPushButton* pbExit = nullptr;

    void FormActivate();
    void FileListBox1Click();
    void pbConvertClick();
    void FilterComboBox1Change();
    void pbExitClick();

    // The icon the preview shows, the source of the next conversion.
    const std::optional<qb::iconconv::IconImage>& previewIcon() const { return icon_; }

protected:
    bool event(QEvent* event) override;

private:
    void showPreview();

    qb::Dialogs& dialogs_;
    qb::iconconv::QtPngDecoder png_;
    std::optional<qb::iconconv::IconImage> icon_;
};
