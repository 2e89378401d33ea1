// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/fWMatch.h"

#include "dircompare/backgroundload.h"
#include "dircompare/comparisongrid.h"
#include "dircompare/contentcheck.h"
#include "dircompare/entries.h"
#include "dircompare/layout.h"
#include "dircompare/loading.h"
#include "dircompare/matching.h"
#include "dircompare/window/captionpanel.h"
#include "dircompare/window/directorychooser.h"
#include "dircompare/window/stringgrid.h"
#include "platform/core/lzcopy.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/filepaths.h"
#include "platform/ui/gauge.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/icons.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace qb::dircompare;

namespace {

// Runs the window that compares two directories: each side gets a directory and mask, the lists
// are read and paired in the background, and the grid shows the pairs with their marks. The grid
// takes its cells from the comparison model, so marking, pairing and taking results go through
// changeComparison. A chosen side passes through chooseSide, LoadDir, loadInBackground and
// showMatched; startContentCheck may then compare bytes in workers whose results a timer collects.
// A check reads the same lists, so it is stopped before a side is loaded.
constexpr int panelHeight = 33;
constexpr int speedButtonSize = 25;
constexpr int gridColumnWidth = 18;
constexpr int gridRowHeight = 18;
// The newer file of a pair.
const QColor newerColour(0, 0, 255);
// A pair of equal stamps whose bytes differ.
const QColor otherBytesColour(200, 0, 0);
// How often the window takes the content check's results and a load's progress.
constexpr int contentPollMilliseconds = 40;

const QString interruptedLine = QStringLiteral("Comparaison interrompue : liste incomplète");

// "12 345 fichiers lus"
QString filesReadCaption(std::size_t count) {
    const QString digits = QString::number(count);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes in where a multiple of three digits is still to come. For 12345 that is
        // only i = 2, with 5 - 2 = 3 left, giving "12 345". The i > 0 test keeps a number such as
        // 123456 from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += QLatin1Char(' ');
        }
        grouped += digits[i];
    }
    return grouped + QStringLiteral(" fichiers lus");
}

qb::TExplorerButton* speedButton(const QIcon& icon, const QString& hint, QWidget* parent) {
    auto* button = new qb::TExplorerButton(icon, QString(), hint, parent);
    button->setButtonSize(speedButtonSize, speedButtonSize);
    return button;
}

QString captionText(const std::string& text) {
    return QString::fromStdString(text);
}

// The check mark that stands for the stored mark character.
void drawCheckMark(QPainter& painter, const QRect& cell, const QColor& colour) {
    const QRectF box = QRectF(cell).adjusted(2, 2, -2, -2);
    // The tick is drawn in the largest centred square, so a wide cell does not stretch it. An 18
    // by 18 cell leaves a side of 14 after the margins, and with it a pen 14 / 7 = 2 pixels wide.
    const qreal side = std::min(box.width(), box.height());
    // A column shrunk to nearly nothing has no room for a tick, and its box may even have a
    // negative width.
    if (side <= 2) {
        return;
    }
    const QPointF origin(box.left() + (box.width() - side) / 2,
                         box.top() + (box.height() - side) / 2);
    QPainterPath tick;
    // The points are fractions of the side: with a side of 14 the stroke starts at (1.4, 7.7),
    // turns at (5.6, 11.9) and ends at (12.88, 2.1).
    tick.moveTo(origin + QPointF(0.10 * side, 0.55 * side));
    tick.lineTo(origin + QPointF(0.40 * side, 0.85 * side));
    tick.lineTo(origin + QPointF(0.92 * side, 0.15 * side));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(
        QPen(colour, std::max<qreal>(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath() would fill the open path as if it were closed, so the brush is switched off.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

// The copy service of the window the program makes, with no fault set.
qb::LzCopyService& programCopyService() {
    // Made on first use and then shared by the windows built through the shorter constructor; it
    // lives until the program exits.
    static qb::LzCopyService service;
    return service;
}

} // namespace

TFormWMatch::TFormWMatch(DirectoryChooser& dirSpec, qb::Dialogs& dialogs, QWidget* parent)
    : TFormWMatch(dirSpec, dialogs, programCopyService(), parent) {
}

// The order of the build calls matters. buildOptions() adds its menu to MainMenu1 and copies the
// texts of the two check boxes, so buildMenu() and buildSpeedPanel() come before it. It also
// creates contentTimer_ and Stop1, which stopContentCheck() uses without testing them for null.
TFormWMatch::TFormWMatch(DirectoryChooser& dirSpec, qb::Dialogs& dialogs, qb::LzCopyService& copier,
                         QWidget* parent)
    : QDialog(parent), dirSpec_(dirSpec), dialogs_(dialogs), copier_(copier) {
    setObjectName(QStringLiteral("FormWMatch"));
    setWindowTitle(QStringLiteral("WMatch"));
    setWindowIcon(qb::icons::compare());
    qb::makeToolTitleBar(this);
    setSizeGripEnabled(true);
    qb::placeOnShow(this, qb::Placement::centredOnScreen());

    buildMenu();
    buildSpeedPanel();
    buildOptions();
    buildSidePanels();
    buildGrid();
    buildCountPanels();

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(panelHeight);
    auto* gaugeLayout = new QHBoxLayout(Panel4);
    gaugeLayout->setContentsMargins(2, 2, 2, 2);
    Gauge1 = new qb::TGauge(Panel4);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    gaugeLayout->addWidget(Gauge1);
    // Only the gauge is hidden. Panel4 keeps its fixed height, so the grid does not move when the
    // gauge appears.
    Gauge1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // QDialog has no menu bar of its own; the layout reserves the room for it above the toolbar.
    layout->setMenuBar(MainMenu1);
    layout->addWidget(SpeedPanel);
    layout->addWidget(Panel1);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Panel2);
    layout->addWidget(Panel4);

    // The toolbox's size, widened where the toolbar with its two options needs more.
    resize(std::max(680, SpeedPanel->sizeHint().width()), 543);
}

// Defined here, where ContentChecker is a complete type, as destroying a unique_ptr to it
// requires.
TFormWMatch::~TFormWMatch() = default;

// Gives menu actions the same guarded connection as the toolbar buttons, reporting through this
// window's dialogs_.
template <typename Handler>
void TFormWMatch::onTriggered(QAction* action, Handler handler) {
    qb::connectGuarded(action, &QAction::triggered, dialogs_, this, handler);
}

// Menu entries and toolbar buttons call the same handlers, so both routes behave alike. setBusy()
// walks through the actions of Fichier1, so an entry added to this menu is disabled during a load
// without further work.
void TFormWMatch::buildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Fichier1 = MainMenu1->addMenu(QStringLiteral("&Fichier"));
    SourceDirectory1 = Fichier1->addAction(QStringLiteral("Répertoire &Source..."));
    TargetDirectory1 = Fichier1->addAction(QStringLiteral("Répertoire Des&tination..."));
    CopySelected1 = Fichier1->addAction(QStringLiteral("&Copie..."));
    MoveSelected1 = Fichier1->addAction(QStringLiteral("&Déplace..."));
    DeleteSelected1 = Fichier1->addAction(QStringLiteral("&Efface..."));
    Swap1 = Fichier1->addAction(QStringLiteral("Per&mute"));
    MarkAll1 = Fichier1->addAction(QStringLiteral("Sé&lectionne Tout"));
    UnMarkAll1 = Fichier1->addAction(QStringLiteral("Sélectionne Rie&n"));
    Fichier1->addSeparator();
    PrintListing1 = Fichier1->addAction(QStringLiteral("Im&prime Listing..."));
    PrinterSetup1 = Fichier1->addAction(QStringLiteral("Co&nfiguration Imprimante..."));
    Fichier1->addSeparator();
    Exit1 = Fichier1->addAction(QStringLiteral("&Quitter"));

    onTriggered(SourceDirectory1, [this] { SourceDirectoryBtnClick(); });
    onTriggered(TargetDirectory1, [this] { TargetDirectoryBtnClick(); });
    onTriggered(CopySelected1, [this] { CopySelectedClick(); });
    onTriggered(MoveSelected1, [this] { MoveSelectedClick(); });
    onTriggered(DeleteSelected1, [this] { DeleteSelectedClick(); });
    onTriggered(Swap1, [this] { SwapBtnClick(); });
    onTriggered(MarkAll1, [this] { SpeedMarkBtnClick(); });
    onTriggered(UnMarkAll1, [this] { SpeedUnMarkBtnClick(); });
    onTriggered(PrintListing1, [this] { PrintListing1Click(); });
    onTriggered(PrinterSetup1, [this] { PrinterSetup1Click(); });
    onTriggered(Exit1, [this] { Exit1Click(); });
}

// Lays the window's controls out, one statement a control: long by nature.
// NOLINTNEXTLINE(readability-function-size)
void TFormWMatch::buildSpeedPanel() {
    SpeedPanel = new QFrame(this);
    SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
    SpeedPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SpeedPanel->setFixedHeight(panelHeight);
    // The window may be made narrower than the toolbar: the toolbar is then cut at the
    // right, and the grid's columns shrink down to nothing, as they always have.
    SpeedPanel->setMinimumWidth(1);
    auto* row = new QHBoxLayout(SpeedPanel);
    row->setContentsMargins(3, 2, 3, 2);
    row->setSpacing(1);

    SpeedCopyBtn = speedButton(qb::icons::copy(), QStringLiteral("Copie"), SpeedPanel);
    SpeedMoveBtn = speedButton(qb::icons::move(), QStringLiteral("Déplace"), SpeedPanel);
    SpeedDeleteBtn = speedButton(qb::icons::trash(), QStringLiteral("Efface"), SpeedPanel);
    SpeedSwapBtn = speedButton(qb::icons::swap(), QStringLiteral("Permute"), SpeedPanel);
    SpeedMarkBtn =
        speedButton(qb::icons::markAll(), QStringLiteral("Sélectionne tout"), SpeedPanel);
    SpeedUnMarkBtn =
        speedButton(qb::icons::unmarkAll(), QStringLiteral("Sélectionne rien"), SpeedPanel);
    for (qb::TExplorerButton* button :
         {SpeedCopyBtn, SpeedMoveBtn, SpeedDeleteBtn, SpeedSwapBtn, SpeedMarkBtn, SpeedUnMarkBtn}) {
        row->addWidget(button);
    }
    row->addSpacing(12);

    // Radio buttons exclude one another among the children of one parent, so the three modes get a
    // panel of their own. It also lets setBusy() disable them with a single call.
    FilesPanel = new QFrame(SpeedPanel);
    FilesPanel->setObjectName(QStringLiteral("FilesPanel"));
    auto* modes = new QHBoxLayout(FilesPanel);
    modes->setContentsMargins(4, 0, 4, 0);
    modes->setSpacing(14);
    AllFiles = new QRadioButton(QStringLiteral("&Tous fichiers"), FilesPanel);
    DifferentFiles = new QRadioButton(QStringLiteral("Fichiers D&ifferents"), FilesPanel);
    AlikeFiles = new QRadioButton(QStringLiteral("Fichiers &semblables"), FilesPanel);
    // Checked before the toggled handlers are connected below. Done afterwards, it would call
    // AllFilesClick() and so Match() while the grid does not exist yet.
    AllFiles->setChecked(true);
    modes->addWidget(AllFiles);
    modes->addWidget(DifferentFiles);
    modes->addWidget(AlikeFiles);
    row->addWidget(FilesPanel);
    SubDirectories = new QCheckBox(QStringLiteral("Sous-&répertoires"), SpeedPanel);
    SubDirectories->setObjectName(QStringLiteral("SubDirectories"));
    CompareContent = new QCheckBox(QStringLiteral("Comparer le c&ontenu"), SpeedPanel);
    CompareContent->setObjectName(QStringLiteral("CompareContent"));
    row->addWidget(SubDirectories);
    row->addWidget(CompareContent);
    row->addStretch(1);
    // Each keeps its whole text: a window made too narrow cuts the toolbar at its right
    // rather than squeezing the texts of its buttons into one another.
    for (QWidget* control : std::initializer_list<QWidget*>{AllFiles, DifferentFiles, AlikeFiles,
                                                            SubDirectories, CompareContent}) {
        control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    qb::connectGuarded(SpeedCopyBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { CopySelectedClick(); });
    qb::connectGuarded(SpeedMoveBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { MoveSelectedClick(); });
    qb::connectGuarded(SpeedDeleteBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { DeleteSelectedClick(); });
    qb::connectGuarded(SpeedSwapBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { SwapBtnClick(); });
    qb::connectGuarded(SpeedMarkBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { SpeedMarkBtnClick(); });
    qb::connectGuarded(SpeedUnMarkBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { SpeedUnMarkBtnClick(); });
    // A mode button reacts when it becomes on, not when it is clicked while already on.
    qb::connectGuarded(AllFiles, &QRadioButton::toggled, dialogs_, this, [this](bool on) {
        if (on) {
            AllFilesClick();
        }
    });
    qb::connectGuarded(DifferentFiles, &QRadioButton::toggled, dialogs_, this, [this](bool on) {
        if (on) {
            DifferentFilesClick();
        }
    });
    qb::connectGuarded(AlikeFiles, &QRadioButton::toggled, dialogs_, this, [this](bool on) {
        if (on) {
            AlikeFilesClick();
        }
    });
}

// Panel1 has no layout: FormResize() sets the geometry of both side panels by hand so that they
// follow the widths of the grid's columns.
void TFormWMatch::buildSidePanels() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(panelHeight);
    SourcePanel = new TCaptionPanel(Panel1);
    SourcePanel->setObjectName(QStringLiteral("SourcePanel"));
    TargetPanel = new TCaptionPanel(Panel1);
    TargetPanel->setObjectName(QStringLiteral("TargetPanel"));
    SpeedSourceBtn =
        speedButton(qb::icons::folderOpen(), QStringLiteral("Répertoire source"), SourcePanel);
    SpeedTargetBtn =
        speedButton(qb::icons::folderOpen(), QStringLiteral("Répertoire destination"), TargetPanel);
    SourcePanel->setLeftWidget(SpeedSourceBtn);
    TargetPanel->setLeftWidget(SpeedTargetBtn);
    qb::connectGuarded(SpeedSourceBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { SourceDirectoryBtnClick(); });
    qb::connectGuarded(SpeedTargetBtn, &QToolButton::clicked, dialogs_, this,
                       [this] { TargetDirectoryBtnClick(); });
}

void TFormWMatch::buildGrid() {
    StringGrid1 = new TStringGrid(comparisonColumnCount, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setFrameShape(QFrame::NoFrame);
    StringGrid1->setDefaultColWidth(gridColumnWidth);
    StringGrid1->setDefaultRowHeight(gridRowHeight);
    // A fixed-pitch font is required, because the shown text is cut by a character count worked
    // out from the width of a single digit.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    fixed.setBold(true);
    StringGrid1->setFont(fixed);
    QPalette colours = StringGrid1->palette();
    colours.setColor(QPalette::Text, Qt::black);
    StringGrid1->setPalette(colours);

    StringGrid1->setOnDrawCell(
        [this](QPainter& painter, int col, int row, const QRect& rect, const DrawCellState& state) {
            // Drawing happens inside the paint event: a failure there can only leave the cell
            // as the ordinary drawing made it, never interrupt the paint with a box.
            try {
                StringGrid1DrawCell(painter, col, row, rect, state);
            } catch (...) {
            }
        });
    StringGrid1->setCellSource(comparison);
    // Decides the text of a cell for a given room in pixels. At 7.2 pixels a character, a room of
    // 200 gives 200 / 7.2 = 27.8, so the line is fitted to 27 characters.
    StringGrid1->setShownText([this](int col, int row, int room) {
        const std::optional<EntryView> file = comparison.entry(col, row);
        // Fractional: a glyph of 7.2 pixels counted as 7 would give more characters than
        // the cell holds, and cut the line's end.
        const qreal characterWidth =
            QFontMetricsF(StringGrid1->font()).horizontalAdvance(QLatin1Char('0'));
        // A cell without a file entry shows the model's text unfitted. The width test keeps the
        // division below from dividing by zero.
        if (!file || characterWidth <= 0) {
            return QString::fromStdString(comparison.cellText(col, row));
        }
        // The font has a fixed pitch: the room holds a whole number of characters.
        return QString::fromStdString(fittedEntryLine(
            file->name, file->line(), static_cast<std::size_t>(std::floor(room / characterWidth))));
    });
    qb::connectGuarded(
        StringGrid1, &TStringGrid::keyDown, dialogs_, this,
        [this](int key, Qt::KeyboardModifiers shift) { StringGrid1KeyDown(key, shift); });
    qb::connectGuarded(StringGrid1, &TStringGrid::dblClick, dialogs_, this,
                       [this] { StringGrid1DblClick(); });
    // The column widths depend on the grid's client width, so they are worked out again when that
    // changes, and not just on a resize of the window.
    qb::connectGuarded(StringGrid1, &TStringGrid::clientWidthChanged, dialogs_, this,
                       [this] { FormResize(); });
}

// These two captions serve twice: they show the file counts after pairing, and the progress while
// a load runs. Like the side panels, they are placed by FormResize().
void TFormWMatch::buildCountPanels() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(panelHeight);
    SourceFiles = new TCaptionPanel(Panel2);
    SourceFiles->setObjectName(QStringLiteral("SourceFiles"));
    TargetFiles = new TCaptionPanel(Panel2);
    TargetFiles->setObjectName(QStringLiteral("TargetFiles"));
}

void TFormWMatch::buildOptions() {
    Options1 = MainMenu1->addMenu(QStringLiteral("&Options"));
    SubDirectories1 = Options1->addAction(SubDirectories->text());
    CompareContent1 = Options1->addAction(CompareContent->text());
    // The menu item and the check box are one setting: each follows the other.
    for (const auto& [action, box] :
         {std::pair{SubDirectories1, SubDirectories}, std::pair{CompareContent1, CompareContent}}) {
        action->setCheckable(true);
        // toggled is emitted only when the state really changes, so the two opposite connections
        // settle after one round instead of calling each other endlessly.
        connect(action, &QAction::toggled, box, &QCheckBox::setChecked);
        connect(box, &QCheckBox::toggled, action, &QAction::setChecked);
    }
    // The handlers hang on the check boxes alone. A click on the menu item reaches them through
    // its box, so each change is handled once.
    qb::connectGuarded(SubDirectories, &QCheckBox::toggled, dialogs_, this,
                       [this](bool) { SubDirectoriesClick(); });
    qb::connectGuarded(CompareContent, &QCheckBox::toggled, dialogs_, this,
                       [this](bool) { CompareContentClick(); });
    Options1->addSeparator();
    Stop1 = Options1->addAction(QStringLiteral("Arrê&ter"));
    // The shortcut acts only while the action is enabled, that is during a load or a content
    // check. At other times Escape arrives in keyPressEvent().
    Stop1->setShortcut(QKeySequence(Qt::Key_Escape));
    Stop1->setEnabled(false);
    onTriggered(Stop1, [this] { StopClick(); });
    // Created idle: startContentCheck() starts it and stopContentCheck() stops it.
    contentTimer_ = new QTimer(this);
    contentTimer_->setInterval(contentPollMilliseconds);
    qb::connectGuarded(contentTimer_, &QTimer::timeout, dialogs_, this,
                       [this] { takeContentResults(); });
}

// --- choosing and loading a side -----------------------------------------------------------

void TFormWMatch::changeComparison(const std::function<void(Comparison&)>& edit) {
    // Runs the edit inside the grid's changeSource(), so that the grid takes part in the change.
    // Callers rely on the edit having run when this returns: Match() captures its counts by
    // reference and uses them on the next line.
    StringGrid1->changeSource([&] { edit(comparison); });
}

void TFormWMatch::SourceDirectoryBtnClick() {
    chooseSide(SourcePanel, comparison.source);
}

void TFormWMatch::TargetDirectoryBtnClick() {
    chooseSide(TargetPanel, comparison.target);
}

// Opens the chooser for one side and, after OK, loads that side. One chooser serves both sides, so
// the side's own directory and mask are put in first; a side not chosen yet starts from whatever
// the chooser last held. `side` must be one of the two members of comparison, because LoadDir()
// tells them apart by address.
void TFormWMatch::chooseSide(TCaptionPanel* panel, ComparisonSide& side) {
    if (side.chosen()) {
        // A side whose directory has gone since reopens the chooser on what is left of the
        // path, so the side can still be chosen again.
        const std::string reachable = nearestExistingDirectory(side.directory);
        // With nothing left of the path, the chooser stays where it is.
        if (!reachable.empty()) {
            dirSpec_.setDirectory(qb::fromNative(reachable));
        }
        dirSpec_.setFileMask(qb::fromNative(side.mask));
    }
    // Cancelling leaves the pattern, the caption and the loaded list of the side untouched.
    if (!dirSpec_.showModal()) {
        return;
    }
    const std::string pattern =
        joinPattern(qb::toNative(dirSpec_.directory()), qb::toNative(dirSpec_.fileMask()));
    side.setPattern(pattern);
    panel->setCaption(qb::fromNative(side.pattern()));
    stopContentCheck(); // its workers read the lists' names
    side.list.clear();
    LoadDir(side);
    FormResize();
}

// Reads the given side, or neither side if the two trees are refused as nested. A refusal still
// goes through loadInBackground(), with both flags false, so the counts and the grid are brought
// up to date. The message comes last, when the window behind it already shows the outcome.
void TFormWMatch::LoadDir(ComparisonSide& side) {
    const std::string refused = nestedRefusal();
    loadInBackground(refused.empty() && &side == &comparison.source,
                     refused.empty() && &side == &comparison.target);
    tellRefusal(refused);
}

// An empty result means that the load may go ahead. The trees are tested only with subdirectories
// included and both sides chosen; otherwise there is nothing to compare.
std::string TFormWMatch::nestedRefusal() const {
    if (!SubDirectories->isChecked() || !comparison.source.chosen() ||
        !comparison.target.chosen()) {
        return std::string();
    }
    return nestedTreesMessage(comparison.source.directory, comparison.target.directory);
}

// Returns only when the load is over, yet keeps the window alive: ComparisonLoad does the work
// while a local event loop runs here. Other handlers can therefore run before this method returns,
// which is why setBusy() switches off the controls that could change the lists. With both flags
// false nothing is read and no progress is shown.
void TFormWMatch::loadInBackground(bool readSource, bool readTarget) {
    stopContentCheck();
    // Set before the load is built from the model, so that it starts from the mode now selected.
    comparison.mode = selectedMode();
    // What a content check found was found against the former partners.
    comparison.source.list.clearContent();
    comparison.target.list.clearContent();
    setBusy(true);
    bool interrupted = false;
    std::string unreadable;
    {
        ComparisonLoad load(comparison, readSource, readTarget, SubDirectories->isChecked());
        // Points to a local object, so it is valid only while the loop below runs and is reset
        // right after. StopClick() and hideEvent() test it for null before using it.
        load_ = &load;
        // When both sides are read, the source panel alone shows the running count.
        TCaptionPanel* progress = readSource ? SourceFiles : TargetFiles;
        QEventLoop waiting;
        QTimer poll;
        poll.setInterval(contentPollMilliseconds);
        connect(&poll, &QTimer::timeout, &waiting, [&] {
            // The end of the load is found by polling, so the loop may go on for one timer
            // interval, about 40 ms, after the work is done.
            if (load.done()) {
                waiting.quit();
            } else if (readSource || readTarget) {
                progress->setCaption(load.pairing() ? QStringLiteral("Appariement des fichiers…")
                                                    : filesReadCaption(load.filesRead()));
            }
        });
        poll.start();
        waiting.exec();
        load_ = nullptr;
        interrupted = load.interrupted();
        unreadable = unreadableFoldersMessage(load.unreadableFolders());
        changeComparison([&](Comparison& model) {
            // take() is given the present model, so its result goes into a separate object first
            // and only then replaces that model.
            Comparison loaded = load.take(model);
            model = std::move(loaded);
        });
    }
    // Follows the block, so the load object is already gone when the controls come back.
    setBusy(false);
    showMatched({countFiles(comparison, sourceColumn), countFiles(comparison, targetColumn)});
    if (interrupted) {
        TCaptionPanel* cut = readSource ? SourceFiles : TargetFiles;
        // Added to the count that showMatched() has just written, so it has to come after that
        // call; the other way round the note would be overwritten.
        cut->setCaption(cut->caption() + QStringLiteral(" – ") + interruptedLine);
    }
    // Must follow setBusy(false), which disables Stop1: a content check that starts here enables
    // it again for itself.
    startContentCheck();
    // Once for the whole load: what the grid shows is all that could be read.
    if (!unreadable.empty()) {
        dialogs_.messageDlg(this, QString::fromStdString(unreadable), qb::MsgKind::Warning,
                            qb::MsgButton::OK);
    }
}

void TFormWMatch::setBusy(bool busy) {
    // While a load runs, nothing may change the lists it reads; the grid still scrolls and
    // the window still draws, and the load can be stopped or the window closed.
    for (QAction* action : Fichier1->actions()) {
        // Quitting stays possible during a load: closing hides the window, and hideEvent() asks
        // the load to stop.
        if (action != Exit1) {
            action->setEnabled(!busy);
        }
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             SpeedCopyBtn, SpeedMoveBtn, SpeedDeleteBtn, SpeedSwapBtn, SpeedMarkBtn, SpeedUnMarkBtn,
             SpeedSourceBtn, SpeedTargetBtn, FilesPanel, SubDirectories, CompareContent}) {
        control->setEnabled(!busy);
    }
    // The menu twins of the two check boxes need the same switch, or the settings could still be
    // changed from the menu.
    SubDirectories1->setEnabled(!busy);
    CompareContent1->setEnabled(!busy);
    // The opposite of the rest: stopping makes sense only while something runs.
    Stop1->setEnabled(busy);
}

// One command for two kinds of work, the load coming first. After load_->stop(),
// loadInBackground() still waits for done() and then shows what was read, marked as interrupted.
// Without a load the content check ends, and the results already shown stay in place.
void TFormWMatch::StopClick() {
    if (load_ != nullptr) {
        load_->stop();
        return;
    }
    stopContentCheck();
}

void TFormWMatch::tellRefusal(const std::string& refused) {
    if (!refused.empty()) {
        dialogs_.messageDlg(this, QString::fromStdString(refused), qb::MsgKind::Information,
                            qb::MsgButton::OK);
    }
}

void TFormWMatch::SubDirectoriesClick() {
    reloadBothSides();
}

// Ticking starts a fresh check. Unticking drops the results of both lists, and the empty call to
// showContentResults() then brings the grid up to date; in different-files mode it also pairs
// again, since rows may have been listed for their content alone.
void TFormWMatch::CompareContentClick() {
    if (CompareContent->isChecked()) {
        startContentCheck();
        return;
    }
    stopContentCheck();
    comparison.source.list.clearContent();
    comparison.target.list.clearContent();
    showContentResults({});
}

// May be called with no check running. Results that the checker still holds are dropped with it.
// Stop1 stays enabled during a load, because it then serves to stop that load.
void TFormWMatch::stopContentCheck() {
    contentTimer_->stop();
    contentChecker_.reset();
    Stop1->setEnabled(load_ != nullptr);
}

// Begins again from the current pairs: an earlier checker is dropped first, since its jobs were
// drawn up for the pairs of that time. With the option off, this only stops what was running.
void TFormWMatch::startContentCheck() {
    stopContentCheck();
    if (!CompareContent->isChecked()) {
        return;
    }
    // Pairs of other sizes are found at once; the rest comes from the workers.
    std::vector<ContentJob> jobs = contentJobs(comparison);
    contentChecker_ = std::make_unique<ContentChecker>(comparison, std::move(jobs));
    contentTimer_->start();
    Stop1->setEnabled(true);
    // No worker has reported yet, but the pairs settled by contentJobs() can be shown without
    // waiting for the first timer tick.
    showContentResults({});
}

void TFormWMatch::takeContentResults() {
    if (!contentChecker_) {
        return;
    }
    // finished() is read before the results are taken. In the reverse order, a result arriving
    // between the two calls would be missed and then lost with the checker. Read this way, such a
    // result is at worst collected one tick later.
    const bool finished = contentChecker_->finished();
    const std::vector<ContentResult> results = contentChecker_->takeResults();
    if (finished) {
        stopContentCheck();
    }
    if (!results.empty()) {
        showContentResults(results);
    }
}

// Stores the results and refreshes the grid; an empty list is allowed and only refreshes. A result
// names its pair by source and target instead of by grid row, so it does not depend on where the
// row now stands.
void TFormWMatch::showContentResults(const std::vector<ContentResult>& results) {
    changeComparison([&](Comparison& model) {
        for (const ContentResult& result : results) {
            model.setContent(result.source, result.target, result.content);
        }
        // Only the different-files mode lists by content: its rows come and go, the marks
        // staying on the rows that remain. The other modes only draw the pairs again.
        if (model.mode == MatchMode::DifferentFiles) {
            // showMatched() would not do here: it moves the current cell to the first row, and
            // with results arriving as often as every 40 ms the user could not keep a place in the
            // list.
            const FileCounts counts = model.rematchKeepingMarks();
            SourceFiles->setCaption(captionText(fileCountCaption(counts.source)));
            TargetFiles->setCaption(captionText(fileCountCaption(counts.target)));
        }
    });
}

// --- pairing -------------------------------------------------------------------------------

MatchMode TFormWMatch::selectedMode() const {
    if (DifferentFiles->isChecked()) {
        return MatchMode::DifferentFiles;
    }
    if (AlikeFiles->isChecked()) {
        return MatchMode::AlikeFiles;
    }
    return MatchMode::AllFiles;
}

// Pairs the lists again in the window's own thread, under an hourglass, unlike the pairing of a
// load. The mode is stored first, because match() takes no argument and finds it in the model.
void TFormWMatch::Match() {
    const qb::HourglassCursor hourglass;
    comparison.mode = selectedMode();
    FileCounts counts;
    changeComparison([&](Comparison& model) { counts = model.match(); });
    showMatched(counts);
}

// Common end of a load and of a change of mode. New pairing can put other files on the same rows,
// so the current cell goes back to the top instead of staying on a row number that has lost its
// meaning.
void TFormWMatch::showMatched(const FileCounts& counts) {
    StringGrid1->setFocus();
    StringGrid1->setCurrentCell(0, 0);
    SourceFiles->setCaption(captionText(fileCountCaption(counts.source)));
    TargetFiles->setCaption(captionText(fileCountCaption(counts.target)));
    FormResize();
}

// A change of mode toggles two buttons, but only the one switched on calls its handler, so Match()
// runs once.
void TFormWMatch::AllFilesClick() {
    Match();
}

void TFormWMatch::DifferentFilesClick() {
    Match();
}

void TFormWMatch::AlikeFilesClick() {
    Match();
}

// --- the grid ------------------------------------------------------------------------------

void TFormWMatch::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                                      const DrawCellState& state) {
    if (col == sourceColumn || col == targetColumn) {
        // Differing bytes take precedence over a newer date. Such a row is drawn in red and
        // upright on both sides; otherwise only the newer side is drawn again, in blue italics,
        // and other cells keep their ordinary drawing.
        const bool otherBytes = contentDiffers(comparison, row);
        if (!otherBytes && !isNewerSide(comparison, col, row)) {
            return;
        }
        // Wipes the ordinary text first; the new text has another slant and would otherwise lie on
        // top of it.
        painter.fillRect(rect, state.background);
        QFont newer = StringGrid1->font();
        newer.setBold(true);
        newer.setItalic(!otherBytes);
        painter.setFont(newer);
        painter.setPen(otherBytes ? otherBytesColour : newerColour);
        // Uses the grid's own inset and the same fitted text, so a coloured line starts where an
        // ordinary one does and is cut to the same length.
        painter.drawText(
            rect.adjusted(TStringGrid::textInset().x(), TStringGrid::textInset().y(), 0, 0),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, StringGrid1->shownText(col, row));
        return;
    }
    // In the mark columns the stored character is painted over, and a tick is drawn in its place
    // if the row is marked.
    painter.fillRect(rect, state.background);
    if (comparison.marked(col, row)) {
        drawCheckMark(painter, rect, state.foreground);
    }
}

// The mark belongs to the row, so it does not matter which column is current. The row is read
// before the edit and captured by value.
void TFormWMatch::toggleCurrentMark() {
    const int row = StringGrid1->row();
    changeComparison([row](Comparison& model) { toggleMark(model, row); });
}

void TFormWMatch::StringGrid1DblClick() {
    toggleCurrentMark();
}

// Space toggles the mark and moves on one row, so that holding or repeating it marks a run of
// files: downwards alone, upwards with Shift. On the first or last row the cursor stays put.
void TFormWMatch::StringGrid1KeyDown(int key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Space) {
        toggleCurrentMark();
        // The keypad flag is masked out because it says nothing about Shift. Shift together with
        // another modifier, or with a mouse button held, does not count as Shift alone, and the
        // cursor then moves down.
        const bool shiftAlone = (shift & ~Qt::KeypadModifier) == Qt::ShiftModifier &&
                                QGuiApplication::mouseButtons() == Qt::NoButton;
        const int row = StringGrid1->row();
        if (shiftAlone) {
            if (row > 0) {
                StringGrid1->setRow(row - 1);
            }
        } else if (row < StringGrid1->rowCount() - 1) {
            StringGrid1->setRow(row + 1);
        }
    } else if ((key == Qt::Key_Left && StringGrid1->col() == targetColumn) ||
               (key == Qt::Key_Right && StringGrid1->col() == sourceColumn)) {
        // Through the hidden target mark column: the grid's own move then lands on the other
        // side.
        StringGrid1->setCol(targetMarkColumn);
    }
}

void TFormWMatch::SpeedMarkBtnClick() {
    changeComparison([](Comparison& model) { markAll(model); });
}

void TFormWMatch::SpeedUnMarkBtnClick() {
    changeComparison([](Comparison& model) { unmarkAll(model); });
}

// --- the window ----------------------------------------------------------------------------

void TFormWMatch::Exit1Click() {
    close();
}

// Each opening starts afresh, with both lists emptied.
void TFormWMatch::FormShow() {
    // The column is hidden by a width of zero and still exists, which StringGrid1KeyDown() relies
    // on when it steps through it to the other side.
    StringGrid1->setColWidth(targetMarkColumn, 0);
    FormResize();
    // Serves a side that has not been chosen yet; for a chosen side, chooseSide() puts in that
    // side's own mask.
    dirSpec_.setFileMask(QStringLiteral("*.*"));
    // Has to come before emptyLists(), which would otherwise take the names away from workers
    // still reading them.
    stopContentCheck();
    comparison.emptyLists();
    StringGrid1->setFocus();
}

// Derives the whole horizontal layout from the grid's client width, so the panels above and below
// stay in line with their half of the grid. The same left edges and widths go to both rows of
// panels. It reads only current sizes, so it can be called again at no cost beyond the work
// itself.
void TFormWMatch::FormResize() {
    const SideLayout layout =
        sideLayout(StringGrid1->clientWidth(), StringGrid1->defaultColWidth());
    StringGrid1->setColWidth(sourceColumn, layout.fileColumnWidth);
    StringGrid1->setColWidth(targetColumn, layout.fileColumnWidth);
    SourcePanel->setGeometry(0, 0, layout.sourceWidth, Panel1->height());
    TargetPanel->setGeometry(layout.targetLeft, 0, layout.targetWidth, Panel1->height());
    SourceFiles->setGeometry(0, 0, layout.sourceWidth, Panel2->height());
    TargetFiles->setGeometry(layout.targetLeft, 0, layout.targetWidth, Panel2->height());
}

void TFormWMatch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the desktop also gets a show event. Running FormShow() for it would
    // empty the lists the user was working on.
    if (event->spontaneous()) {
        return;
    }
    qb::guarded(dialogs_, this, [this] { FormShow(); });
}

void TFormWMatch::hideEvent(QHideEvent* event) {
    // Closing ends the workers at once.
    stopContentCheck();
    // The load cannot be finished off here, as loadInBackground() is still on the call stack
    // below. It is asked to stop, and its own loop then winds it up.
    if (load_ != nullptr) {
        load_->stop();
    }
    QDialog::hideEvent(event);
}

void TFormWMatch::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    qb::guarded(dialogs_, this, [this] { FormResize(); });
}

void TFormWMatch::keyPressEvent(QKeyEvent* event) {
    // No button of this window answers Escape; it does not close the window.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would take Escape as reject(), so the key is used up here and not passed on.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
