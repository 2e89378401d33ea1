#pragma once

#include "dircompare/entries.h"

#include <QDialog>

#include <string>

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QPainter;
class QRadioButton;
class QWidget;

namespace qb {
class Dialogs;
class TExplorerButton;
class TGauge;
} // namespace qb

namespace qb::dircompare {
class DirectoryChooser;
class TCaptionPanel;
class TStringGrid;
struct DrawCellState;
enum class MatchMode;
} // namespace qb::dircompare

// The directory comparison: a source directory on the left, a target directory on the
// right, their files paired by name in the grid under one of three modes, the newer file of
// each pair in blue bold italic, and marks that choose the files for the file operations.
// Resizable; the columns and the panels above and below the grid follow its width.
class TFormWMatch : public QDialog {
    Q_OBJECT
public:
    TFormWMatch(qb::dircompare::DirectoryChooser& dirSpec, qb::Dialogs& dialogs,
                QWidget* parent = nullptr);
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

    // The two sides and the one the next load fills.
    qb::dircompare::EntryList SourceList;
    qb::dircompare::EntryList TargetList;
    qb::dircompare::EntryList* CurrentList = &SourceList;

    // Choosing and loading a side.
    void SourceDirectoryBtnClick();
    void TargetDirectoryBtnClick();
    void LoadDir(const std::string& pattern);

    // Pairing into the grid.
    void Match();
    void AllFilesClick();
    void DifferentFilesClick();
    void AlikeFilesClick();

    // The grid and its marks.
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                             const qb::dircompare::DrawCellState& state);
    void StringGrid1DblClick();
    void StringGrid1KeyDown(int key, Qt::KeyboardModifiers shift);
    void SpeedMarkBtnClick();
    void SpeedUnMarkBtnClick();

    // The file operations, the swap and the listing.
    void CopySelectedClick();
    void MoveSelectedClick();
    void DeleteSelectedClick();
    void SwapBtnClick();
    void PrintListing1Click();
    void PrinterSetup1Click();

    void Exit1Click();

    // The window's own events.
    void FormShow();
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenu();
    void buildSpeedPanel();
    void buildSidePanels();
    void buildGrid();
    void buildCountPanels();
    void chooseSide(qb::dircompare::TCaptionPanel* panel, qb::dircompare::EntryList& list);
    qb::dircompare::MatchMode selectedMode() const;
    void toggleCurrentMark();
    template <typename Handler>
    void onTriggered(QAction* action, Handler handler);

    qb::dircompare::DirectoryChooser& dirSpec_;
    qb::Dialogs& dialogs_;
};
