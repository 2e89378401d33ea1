// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidgetItem;

namespace qb {
class Dialogs;
class GrepSearch;
class TExplorerButton;
class THitListBox;
struct SearchParameters;
} // namespace qb

// The text search window: a plain expression looked for in the files of a directory and,
// on request, its subtree; the first matching line of each file is listed, a hit opens in
// the viewer program with a double click or is dragged onto another program. The fields
// and check boxes are kept in the settings file from one opening to the next; the hits and
// the status line stay in the window until the next search.
class TFormGrep : public QDialog {
    Q_OBJECT
public:
    // `settingsPath` is the settings file (see qb::grepSettingsPath).
    TFormGrep(qb::Dialogs& dialogs, std::string settingsPath, QWidget* parent = nullptr);
    // The settings file of the running program, from its executable's path.
    explicit TFormGrep(qb::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TFormGrep() override;

    qb::THitListBox* ListBoxFiles;
    QLabel* StatusText;
    QFrame* PanelSearch;
    QLineEdit* EditDirectory;
    qb::TExplorerButton* BtnSetDir;
    QLineEdit* EditFileMask;
    QLineEdit* EditExpression;
    QFrame* PanelOptions;
    QCheckBox* CheckCase;
    QCheckBox* CheckSubDir;
    QFrame* PanelBrowser;
    QLineEdit* EditBrowser;
    qb::TExplorerButton* BtnSetBrowser;
    qb::TExplorerButton* BtnQuit;
    qb::TExplorerButton* BtnSearch;

    // Runs one search with the fields as they stand. Does nothing while a search runs.
    void BtnSearchClick();
    void BtnSetDirClick();
    void BtnSetBrowserClick();
    // Opens the current hit with the viewer program.
    void ListBoxFilesDblClick();
    void BtnCloseClick();
    // Loads the settings into the fields; saves them.
    void FormShow();
    void FormHide();
    // The files a drag hands out: the current hit's.
    QStringList DropServerFileDrop() const;

    bool isSearching() const { return running_ != nullptr; }
    const std::string& settingsPath() const { return settingsPath_; }

    // Closing while a search runs ends the search before its next file, then closes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Observer;

    void buildControls();
    qb::SearchParameters parametersFromFields() const;
    std::string currentHitPath() const;
    void closeAfterSearch();

    qb::Dialogs& dialogs_;
    std::string settingsPath_;
    qb::GrepSearch* running_ = nullptr;
    std::optional<int> closeRequested_;
};
