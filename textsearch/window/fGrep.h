// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/settingsfile.h"
#include "textsearch/treesearch.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidgetItem;

namespace qb {
class Dialogs;
class TExplorerButton;
class THitListBox;
struct SearchParameters;
} // namespace qb

// The text search window: a plain expression, or a regular one, looked for in the files of
// a directory and, on request, its subtree; the first matching line of each file is listed,
// a hit opens in the viewer program with a double click or is dragged onto another program.
// The fields and check boxes are kept in the settings file from one opening to the next; the
// hits and the status line stay in the window until the next search.
//
// The files are read on worker threads and the hits are handed to the window in the order
// of the walk as they come, so the window stays usable during a search; closing it ends the
// search at once.
class TFormGrep : public QDialog {
    Q_OBJECT
public:
    // `settings` is the settings file (see qb::settingsFileFor).
    TFormGrep(qb::Dialogs& dialogs, qb::SettingsFile settings, QWidget* parent = nullptr);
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
    QCheckBox* CheckRegex;
    QFrame* PanelBrowser;
    QLineEdit* EditBrowser;
    qb::TExplorerButton* BtnSetBrowser;
    qb::TExplorerButton* BtnQuit;
    qb::TExplorerButton* BtnSearch;

    // Starts one search with the fields as they stand; its hits arrive while the window's
    // events are handled. Does nothing while a search runs.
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

    bool isSearching() const { return searching_; }
    const std::string& settingsPath() const { return settings_.path; }
    // How the next searches run (the number of workers; a hook before each file is opened).
    void setSearchOptions(qb::TreeSearchOptions options) { searchOptions_ = std::move(options); }

    // Closing while a search runs ends it at once: nothing more is listed, and the status
    // line shows the count of the hits listed so far.
    void done(int result) override;

Q_SIGNALS:
    // A search ended: finished, failed, or stopped by closing the window.
    void searchEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Delivery;

    void buildControls();
    qb::SearchParameters parametersFromFields() const;
    std::string currentHitPath() const;
    void deliverResults();
    void endSearch();

    qb::Dialogs& dialogs_;
    qb::SettingsFile settings_;
    qb::TreeSearchOptions searchOptions_;
    std::unique_ptr<Delivery> delivery_;
    // The running search, or the last one until the next starts: its workers are joined
    // when it is replaced or the window goes.
    std::unique_ptr<qb::TreeSearch> search_;
    bool searching_ = false;
    bool delivering_ = false; // a result is being handed over (its box may be open)
};
