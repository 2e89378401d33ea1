// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/aliases.h"
#include "platform/db/datasource.h"
#include "platform/db/table.h"
#include "tableexport/Ascifile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace qb {
class Dialogs;
class TDirectoryListBox;
class TDriveComboBox;
class TExplorerButton;
class TFileListBox;
class TFilterComboBox;
class TRadioGroup;
} // namespace qb

// The Exportation d'une table window, shown modally from the launcher: a table picked by
// its alias and file, written as a fixed-width or separated text file, or as a listing of
// its structure, into a file of the chosen output directory.
class TFormExport : public QDialog {
    Q_OBJECT
    // Before Table, which resolves its alias through it.
    qb::Dialogs& dialogs_;
    qb::Session session_;

public:
    // `session` knows the database aliases; the window keeps its own copy.
    TFormExport(qb::Dialogs& dialogs, qb::Session session, QWidget* parent = nullptr);
    // The aliases of the user's aliases file and the built-in sample alias.
    explicit TFormExport(qb::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TFormExport() override;

    // The items of RadioGroupContenu and RadioGroupType.
    enum ContentItem { contentRecords = 0, contentStructure = 1 };
    enum FileTypeItem { fileTypeFixed = 0, fileTypeSeparated = 1 };

    // group "Table à exporter"
    QGroupBox* GroupBoxIn = nullptr;
    QLabel* LabelAlias = nullptr;
    QComboBox* AliasComboBox = nullptr;
    QLabel* LabelTables = nullptr;
    qb::TFileListBox* FileListBoxIn = nullptr;
    QLabel* LabelFilterIn = nullptr;
    qb::TFilterComboBox* FilterComboBoxIn = nullptr;
    // group "Nom du fichier exporté"
    QGroupBox* GroupBoxOut = nullptr;
    QLineEdit* EditFileOut = nullptr;
    QLabel* DirLabelOut = nullptr;
    qb::TFileListBox* FileListBoxOut = nullptr;
    qb::TDirectoryListBox* DirectoryListBoxOut = nullptr;
    QLabel* LabelFilterOut = nullptr;
    qb::TFilterComboBox* FilterComboBoxOut = nullptr;
    QLabel* LabelDriveOut = nullptr;
    qb::TDriveComboBox* DriveComboBoxOut = nullptr;
    // what to write
    qb::TRadioGroup* RadioGroupContenu = nullptr;
    qb::TRadioGroup* RadioGroupType = nullptr;
    qb::TRadioGroup* RadioGroupSep = nullptr;
    QFrame* PanelOpt = nullptr;
    QCheckBox* CheckBoxQuoteAll = nullptr;
    QCheckBox* CheckBoxHeader = nullptr;
    QLabel* LabelSep = nullptr;
    QLineEdit* EditSep = nullptr;
    // bottom panel
    QFrame* PanelButtons = nullptr;
    qb::TExplorerButton* BtnExport = nullptr;
    qb::TExplorerButton* BtnFermer = nullptr;

    // The table, its data source and the writer the runs go through.
    qb::TTable Table;
    qb::TDataSource DataSource;
    qb::tableexport::TAsciiFile AsciiFile;

    void FormCreate();
    void FormActivate();
    void AliasComboBoxChange();
    void FileListBoxOutClick();
    void EditFileOutChange();
    void RadioGroupContenuClick();
    void BtnExportClick();
    void BtnFermerClick();

protected:
    bool event(QEvent* event) override;

private:
    void buildControls();
    void layOutControls();
    void connectHandlers();
    std::string selectedTablePath() const;
    void exportContents(const std::string& outputPath);

    bool firstActivation_ = false;
};
