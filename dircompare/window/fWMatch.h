// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QMenuBar;
class QPainter;
class QPrinter;
class QRadioButton;
class QTimer;
class QWidget;

namespace qb {
class Dialogs;
class LzCopyService;
class TExplorerButton;
class TGauge;
} // namespace qb

namespace qb::dircompare {
class DirectoryChooser;
class TCaptionPanel;
class TStringGrid;
class ContentChecker;
class ComparisonLoad;
struct ContentResult;
struct DrawCellState;
enum class MatchMode;
enum class Operation;
} // namespace qb::dircompare

// The directory comparison: a source directory on the left, a target directory on the
// right, their files paired by name in the grid under one of three modes, the newer file of
// each pair in blue bold italic, and marks that choose the files to copy, move or delete.
// The sides can be swapped, and the comparison printed or written to a text file.
// Resizable; the columns and the panels above and below the grid follow its width.
class TFormWMatch : public QDialog {
    Q_OBJECT
public:
    // Copies through the program's own copy service.
    TFormWMatch(qb::dircompare::DirectoryChooser& dirSpec, qb::Dialogs& dialogs,
                QWidget* parent = nullptr);
    // Copies through `copier`, which must outlive the window.
    TFormWMatch(qb::dircompare::DirectoryChooser& dirSpec, qb::Dialogs& dialogs,
                qb::LzCopyService& copier, QWidget* parent = nullptr);
    ~TFormWMatch() override;

    // Controls, top to bottom.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Fichier1 = nullptr;
    QAction* SourceDirectory1 = nullptr;
    QAction* TargetDirectory1 = nullptr;
    QAction* CopySelected1 = nullptr;
    QAction* MoveSelected1 = nullptr;
    QAction* DeleteSelected1 = nullptr;
    QAction* Swap1 = nullptr;
    QAction* MarkAll1 = nullptr;
    QAction* UnMarkAll1 = nullptr;
    QAction* PrintListing1 = nullptr;
    QAction* PrinterSetup1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Options1 = nullptr;
    QAction* SubDirectories1 = nullptr;
    QAction* CompareContent1 = nullptr;
    QAction* Stop1 = nullptr; // "Arrêter", also Escape: ends a load or a content check

    QFrame* SpeedPanel = nullptr;
    qb::TExplorerButton* SpeedCopyBtn = nullptr;
    qb::TExplorerButton* SpeedMoveBtn = nullptr;
    qb::TExplorerButton* SpeedDeleteBtn = nullptr;
    qb::TExplorerButton* SpeedSwapBtn = nullptr;
    qb::TExplorerButton* SpeedMarkBtn = nullptr;
    qb::TExplorerButton* SpeedUnMarkBtn = nullptr;
    QFrame* FilesPanel = nullptr;
    QRadioButton* AllFiles = nullptr;
    QRadioButton* DifferentFiles = nullptr;
    QRadioButton* AlikeFiles = nullptr;
    // Beyond the toolbox's modes, both off at start: the whole trees of the two
    // directories, and a check of the bytes of the pairs whose stamps are equal.
    QCheckBox* SubDirectories = nullptr;
    QCheckBox* CompareContent = nullptr;

    QWidget* Panel1 = nullptr;
    qb::dircompare::TCaptionPanel* SourcePanel = nullptr;
    qb::dircompare::TCaptionPanel* TargetPanel = nullptr;
    qb::TExplorerButton* SpeedSourceBtn = nullptr;
    qb::TExplorerButton* SpeedTargetBtn = nullptr;

    qb::dircompare::TStringGrid* StringGrid1 = nullptr;

    QWidget* Panel2 = nullptr;
    qb::dircompare::TCaptionPanel* SourceFiles = nullptr;
    qb::dircompare::TCaptionPanel* TargetFiles = nullptr;

    QFrame* Panel4 = nullptr;
    qb::TGauge* Gauge1 = nullptr;

    // The comparison the grid draws, and its two lists.
    qb::dircompare::Comparison comparison;
    qb::dircompare::EntryList& SourceList = comparison.source.list;
    qb::dircompare::EntryList& TargetList = comparison.target.list;
    // Changes the comparison and redraws the grid once.
    void changeComparison(const std::function<void(qb::dircompare::Comparison&)>& edit);

    // Choosing and loading a side.
    void SourceDirectoryBtnClick();
    void TargetDirectoryBtnClick();
    // Adds the files of the side's pattern to its list, then pairs the sides.
    void LoadDir(qb::dircompare::ComparisonSide& side);

    // Pairing into the grid.
    void Match();
    void AllFilesClick();
    void DifferentFilesClick();
    void AlikeFilesClick();
    // Both sides read again, one level or whole trees.
    void SubDirectoriesClick();
    // The content check of the pairs of equal stamps, on worker threads: the results come in
    // while the window works, pairs of other bytes drawn in red.
    void CompareContentClick();
    // Ends the load or the content check that runs; a load keeps what it has read.
    void StopClick();

    // The grid and its marks.
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                             const qb::dircompare::DrawCellState& state);
    void StringGrid1DblClick();
    void StringGrid1KeyDown(int key, Qt::KeyboardModifiers shift);
    void SpeedMarkBtnClick();
    void SpeedUnMarkBtnClick();

    // The file operations: the run over the marked files, and one file of it.
    void CopySelectedClick();
    void MoveSelectedClick();
    void DeleteSelectedClick();
    void CopyMove(qb::dircompare::Operation operation);
    bool CopyOneFile(const std::string& source, const std::string& target);
    bool MoveOneFile(const std::string& source, const std::string& target);

    void SwapBtnClick();

    // The listing, and the printer that the printer setup configures for it.
    void PrintListing1Click();
    void PrinterSetup1Click();
    QPrinter& Printer();

    void Exit1Click();

    // The window's own events.
    void FormShow();
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildMenu();
    void buildSpeedPanel();
    void buildOptions();
    void buildSidePanels();
    void buildGrid();
    void buildCountPanels();
    void chooseSide(qb::dircompare::TCaptionPanel* panel, qb::dircompare::ComparisonSide& side);
    qb::dircompare::MatchMode selectedMode() const;
    void toggleCurrentMark();
    void reloadBothSides();
    // The message that refuses to read whole trees of which one holds the other, or empty.
    std::string nestedRefusal() const;
    // Reads the sides asked for on a worker thread and pairs them; the window answers
    // meanwhile, and the call returns once the new comparison is shown.
    void loadInBackground(bool readSource, bool readTarget);
    void setBusy(bool busy);
    void showMatched(const qb::dircompare::FileCounts& counts);
    void tellRefusal(const std::string& refused);
    void startContentCheck();
    void stopContentCheck();
    void takeContentResults();
    void showContentResults(const std::vector<qb::dircompare::ContentResult>& results);
    void writeListingToFile();
    void printListingOnPrinter();
    template <typename Handler>
    void onTriggered(QAction* action, Handler handler);

    qb::dircompare::DirectoryChooser& dirSpec_;
    qb::Dialogs& dialogs_;
    qb::LzCopyService& copier_;
    std::unique_ptr<qb::dircompare::ContentChecker> contentChecker_;
    qb::dircompare::ComparisonLoad* load_ = nullptr; // while a load runs
    QTimer* contentTimer_ = nullptr;
    std::unique_ptr<QPrinter> printer_; // made at its first use: finding printers takes time
};
