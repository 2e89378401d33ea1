// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/formfiles.h"

#include <QDialog>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qb {
class Dialogs;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;
class TNotebook;
class TRadioGroup;
} // namespace qb

// The Utilitaire de Conversion de Formulaires Delphi window, shown modally from the launcher:
// a wizard of three pages that converts binary form files (.DFM) to their text (.TXT) and
// back, one chosen file or every file of a directory, the output beside each source. The
// window is made once and keeps its page, choices, directory and result line between
// openings.
class TFormDfm2Txt : public QDialog {
    Q_OBJECT
public:
    explicit TFormDfm2Txt(qb::Dialogs& dialogs, QWidget* parent = nullptr);

    // Controls, as the form lays them out.
    QLabel* StatusLabel = nullptr;
    QLabel* ResultLabel = nullptr;
    qb::TNotebook* Wizard = nullptr;

    // Page 0 "Types de fichiers"
    QLabel* LabelStep1 = nullptr;
    QLabel* LabelChoice1 = nullptr;
    QLabel* LabelToText = nullptr;
    QLabel* LabelOr1 = nullptr;
    QLabel* LabelToForm = nullptr;
    qb::TRadioGroup* RadioGroup2 = nullptr;

    // Page 1 "Combien de fichiers"
    QLabel* LabelStep2 = nullptr;
    QLabel* LabelChoice2 = nullptr;
    QLabel* LabelOneFile = nullptr;
    QLabel* LabelOr2 = nullptr;
    QLabel* LabelAllFiles = nullptr;
    qb::TRadioGroup* RadioGroup1 = nullptr;

    // Page 2 "Conversion de fichiers"
    QLabel* LabelStep3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    qb::TFileListBox* FileListBox1 = nullptr;
    qb::TDirectoryListBox* DirectoryListBox1 = nullptr;
    qb::TDriveComboBox* DriveComboBox1 = nullptr;
    qb::TFilterComboBox* FilterComboBox1 = nullptr;

    QFrame* ButtonPanel = nullptr;
    QPushButton* pbPrevious = nullptr;
    QPushButton* pbNext = nullptr;
    QPushButton* pbConvert = nullptr;
    QPushButton* pbExit = nullptr;

    // Event handlers. The window connects them inside the handler guard, so a failure shows
    // in the error box; called directly, they throw.
    void FormCreate();
    void RadioGroup2Click();
    void pbNextClick();
    void pbPreviousClick();
    void pbConvertClick();
    void pbExitClick();

    // Converts the file `path` names in the current direction, into the file beside it with
    // the output extension; true when it converted. The conversion's own message is dropped.
    // Virtual so that a window built on this one can watch or wrap each file of a run.
    virtual bool ConvertFormOrText(const QString& path);
    // Converts every ordinary file of the directory list's directory that matches `mask`,
    // under the hourglass, and shows how many converted.
    void ProcessAllFiles(const QString& mask);

    qb::formconv::Direction direction() const { return direction_; }

private:
    void buildTypePage();
    void buildCountPage();
    void buildFilesPage();
    void buildButtonPanel();
    void connectHandlers();
    void applyDirection(qb::formconv::Direction direction);
    void setButtons(bool previous, bool next, bool convert);

    qb::Dialogs& dialogs_;
    qb::formconv::Direction direction_ = qb::formconv::Direction::FormToText;
};
