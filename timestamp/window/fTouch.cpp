// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp/window/fTouch.h"

#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/drivecombobox.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/filecontrolfailures.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filepaths.h"
#include "platform/ui/filtercombobox.h"
#include "platform/ui/fixedsize.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/headerbar.h"
#include "platform/ui/icons.h"
#include "platform/ui/spinedit.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"
#include "timestamp/stamptext.h"
#include "timestamp/targetpath.h"
#include "timestamp/touchfile.h"
#include "timestamp/window/pathlabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

const QString TFormTouch::fileFilter = QStringLiteral(
    "Tous (*.*)|*.*|Pascal - Sources (*.PAS)|*.PAS|Pascal - Includes (*.INC)|*.INC|"
    "Delphi - Projects (*.DPR)|*.DPR|C - Sources (*.C)|*.C|C++ - Sources (*.CPP)|*.CPP|"
    "C - Includes (*.H)|*.H|Executables (*.EXE)|*.EXE|DLLs (*.DLL)|*.DLL|"
    "Kits (*.EXE;*.DLL)|*.EXE;*.");

namespace {

QString nameToMove(const QListWidgetItem* item) {
    const std::string entry = qb::toNative(item->text());
    return qb::fromNative(std::string(qb::timestamp::namePart(entry)));
}

// Moves the entries of `from` that `pick` chooses to the end of `to`, walking `from` from its
// first entry. Both lists are rebuilt at once rather than entry by entry, so that moving a
// directory of thousands of files stays quick; a sorted `to` is sorted once at the end.
template <typename Pick>
void moveEntries(QListWidget* from, QListWidget* to, Pick pick) {
    QStringList moved;
    QStringList kept;
    for (int row = 0; row < from->count(); ++row) {
        const QListWidgetItem* item = from->item(row);
        if (pick(item)) {
            moved.append(nameToMove(item));
        } else {
            kept.append(item->text());
        }
    }
    if (moved.isEmpty()) {
        return;
    }
    from->clear();
    from->addItems(kept);

    const bool sorted = to->isSortingEnabled();
    to->setSortingEnabled(false);
    to->addItems(moved);
    if (sorted) {
        to->setSortingEnabled(true);
        to->sortItems(Qt::AscendingOrder);
    }
}

// Moves one entry of `from` to `to`: its name is appended there, then it leaves `from`.
void moveEntry(QListWidget* from, int row, QListWidget* to) {
    QListWidgetItem* item = from->item(row);
    if (!item) {
        throw qb::EListError::indexOutOfBounds();
    }
    to->addItem(nameToMove(item));
    delete from->takeItem(row);
}

// Lays out and paints the list at once: a run processes messages only once per file, too
// little for the list's own deferred layout and repaint to reach the screen.
void showNow(QListWidget* list) {
    list->doItemsLayout();
    list->viewport()->repaint();
}

qb::TExplorerButton* commandButton(const QIcon& icon, const char* objectName, QWidget* parent) {
    // Icon-only, without hints: the pictures say what the buttons do.
    auto* button = new qb::TExplorerButton(icon, QString(), QString(), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setButtonSize(34, 34);
    return button;
}

qb::TSpinEdit* timeField(const char* objectName, int maxValue, int initial, const char* hint,
                         QWidget* parent) {
    auto* field = new qb::TSpinEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setMinValue(0);
    field->setMaxValue(maxValue);
    field->setValue(initial);
    field->setToolTip(QString::fromLatin1(hint));
    return field;
}

QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TFormTouch::TFormTouch(qb::Dialogs& dialogs, QWidget* parent)
    : TFormTouch(dialogs, qb::FormatSettings::current(), qb::processMessages, parent) {
}

TFormTouch::TFormTouch(qb::Dialogs& dialogs, const qb::FormatSettings& settings,
                       qb::ProcessMessages processMessages, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), settings_(settings),
      processMessages_(std::move(processMessages)) {
    setObjectName(QStringLiteral("FormTouch"));
    setWindowTitle(QStringLiteral("Touch"));
    qb::placeOnShow(this, qb::Placement::centredOnOwner());
    qb::makeToolTitleBar(this);
    createControls();
    layOutControls();
    connectHandlers();
    Timer1Timer(); // the clock shows at once, not a second later
    Timer1->start();
    qb::makeFixedSize(this);
}

TFormTouch::~TFormTouch() = default;

void TFormTouch::createControls() {
    DriveComboBox = new qb::TDriveComboBox(this);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    DriveComboBox->setToolTip(QStringLiteral("Select Disk Drive"));

    DirectoryListBox = new qb::TDirectoryListBox(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setToolTip(QStringLiteral("Select directory"));

    DirLabel = new TPathLabel(this);
    DirLabel->setObjectName(QStringLiteral("DirLabel"));

    FilterComboBox = new qb::TFilterComboBox(this);
    FilterComboBox->setObjectName(QStringLiteral("FilterComboBox"));
    FilterComboBox->setToolTip(QStringLiteral("Predefined file types"));

    FileEdit = new QLineEdit(QStringLiteral("*.*"), this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->setToolTip(QStringLiteral("Search File Mask"));

    FileListBox = new qb::TFileListBox(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setToolTip(QStringLiteral("Selectable files"));
    FileListBox->setMultiSelect(true);

    SelectedListBox = new QListWidget(this);
    SelectedListBox->setObjectName(QStringLiteral("SelectedListBox"));
    SelectedListBox->setToolTip(QStringLiteral("Current Target File List"));
    SelectedListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelectedListBox->setSortingEnabled(true);
    SelectedListBox->setUniformItemSizes(true);
    SelectedListBox->viewport()->installEventFilter(this);

    HourSpinEdit = timeField("HourSpinEdit", 23, 23, "Hour for Time Stamp (Version)", this);
    MinuteSpinEdit = timeField("MinuteSpinEdit", 59, 0, "Minutes for Time Stamp (Release)", this);
    SecSpinEdit = timeField("SecSpinEdit", 59, 0, "Seconds for Time Stamp (Build)", this);

    Header = new qb::THeader(this);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setSections({QString()});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer); // a coarse timer could skip a second on the clock

    btnClose = commandButton(qb::icons::exit(), "btnClose", this);
    BtnSetCurrentTime = commandButton(qb::icons::clock(), "BtnSetCurrentTime", this);
    BtnStop = commandButton(qb::icons::stop(), "BtnStop", this);
    BtnTouch = commandButton(qb::icons::check(), "BtnTouch", this);
    BtnAddFile = commandButton(qb::icons::arrowRight(), "BtnAddFile", this);
    BtnAddAll = commandButton(qb::icons::doubleArrowRight(), "BtnAddAll", this);
    BtnRemoveFile = commandButton(qb::icons::arrowLeft(), "BtnRemoveFile", this);
    BtnRemoveAll = commandButton(qb::icons::doubleArrowLeft(), "BtnRemoveAll", this);
    BtnStop->setEnabled(false);
    BtnTouch->setEnabled(false);

    // The links of the file controls: drive to directory, directory to files and to its
    // label, filter to files, files to the name field.
    DriveComboBox->setDirList(DirectoryListBox);
    DirectoryListBox->setDirLabel(DirLabel);
    DirectoryListBox->setFileList(FileListBox);
    FileListBox->setFileEdit(FileEdit);
    FilterComboBox->setFileList(FileListBox);
    FilterComboBox->setFilter(fileFilter);
}

void TFormTouch::layOutControls() {
    constexpr int listWidth = 190;
    constexpr int listHeight = 230;

    auto* files = new QVBoxLayout;
    files->addWidget(fieldLabel(QStringLiteral("&Fichier :"), FileEdit, this));
    files->addWidget(FileEdit);
    files->addWidget(FileListBox, 1);
    files->addWidget(fieldLabel(QStringLiteral("&Type de fichiers :"), FilterComboBox, this));
    files->addWidget(FilterComboBox);
    FileListBox->setFixedWidth(listWidth);
    FileListBox->setMinimumHeight(listHeight);

    auto* directories = new QVBoxLayout;
    directories->addWidget(fieldLabel(QStringLiteral("&Répertoire :"), DirectoryListBox, this));
    directories->addWidget(DirLabel);
    directories->addWidget(DirectoryListBox, 1);
    directories->addWidget(fieldLabel(QStringLiteral("&Lecteur :"), DriveComboBox, this));
    directories->addWidget(DriveComboBox);
    DirectoryListBox->setFixedWidth(listWidth);
    // The path line stands where the name field stands, so both lists start level.
    DirLabel->setFixedHeight(FileEdit->sizeHint().height());
    DriveComboBox->setFixedWidth(listWidth);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    for (qb::TExplorerButton* button : {btnClose, BtnSetCurrentTime, BtnStop, BtnTouch, BtnAddFile,
                                        BtnAddAll, BtnRemoveFile, BtnRemoveAll}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto* time = new QHBoxLayout;
    time->addWidget(HourSpinEdit);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(MinuteSpinEdit);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(SecSpinEdit);
    time->addStretch(1);

    auto* targets = new QVBoxLayout;
    targets->addWidget(fieldLabel(QStringLiteral("Fichiers à &modifier"), SelectedListBox, this));
    targets->addWidget(SelectedListBox, 1);
    targets->addWidget(fieldLabel(QStringLiteral("&Heure affectée :"), HourSpinEdit, this));
    targets->addLayout(time);
    SelectedListBox->setFixedWidth(listWidth);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(8, 8, 8, 4);
    columns->setSpacing(10);
    columns->addLayout(files);
    columns->addLayout(directories);
    columns->addLayout(buttons);
    columns->addLayout(targets);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addLayout(columns, 1);
    window->addWidget(Header);
}

void TFormTouch::connectHandlers() {
    using qb::connectGuarded;
    auto click = [this](qb::TExplorerButton* button, void (TFormTouch::*handler)()) {
        connectGuarded(button, &QAbstractButton::clicked, dialogs_, this,
                       [this, handler] { (this->*handler)(); });
    };
    click(btnClose, &TFormTouch::BtnCloseClick);
    click(BtnSetCurrentTime, &TFormTouch::SetSetCurrentTimeClick);
    click(BtnStop, &TFormTouch::BtnStopClick);
    click(BtnTouch, &TFormTouch::BtnTouchClick);
    click(BtnAddFile, &TFormTouch::BtnAddFileClick);
    click(BtnAddAll, &TFormTouch::AddAllBtnClick);
    click(BtnRemoveFile, &TFormTouch::BtnRemoveFileClick);
    click(BtnRemoveAll, &TFormTouch::BtnRemoveAllClick);

    connectGuarded(FileListBox, &qb::TFileListBox::dblClicked, dialogs_, this,
                   [this] { FileListBoxDblClick(); });
    connectGuarded(DirectoryListBox, &qb::TDirectoryListBox::changed, dialogs_, this,
                   [this] { DirectoryListBoxChange(); });
    connectGuarded(Timer1, &QTimer::timeout, dialogs_, this, [this] { Timer1Timer(); });

    qb::showFileControlFailures(dialogs_, this, DirectoryListBox, DriveComboBox);
}

bool TFormTouch::eventFilter(QObject* watched, QEvent* event) {
    // The class library's list reports a double click anywhere on it, not only on an entry.
    if (watched == SelectedListBox->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        qb::guarded(dialogs_, this, [this] { SelectedListBoxDblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormTouch::updateTouchButton() {
    BtnTouch->setEnabled(SelectedListBox->count() > 0);
}

void TFormTouch::BtnCloseClick() {
    close();
}

void TFormTouch::done(int result) {
    BtnStop->setEnabled(false);
    QDialog::done(result);
}

void TFormTouch::SetSetCurrentTimeClick() {
    const qb::DateTime now = qb::DateTime::now();
    HourSpinEdit->setValue(now.hour);
    MinuteSpinEdit->setValue(now.minute);
    SecSpinEdit->setValue(now.second);
}

void TFormTouch::BtnStopClick() {
    BtnStop->setEnabled(false);
}

void TFormTouch::BtnAddFileClick() {
    const qb::HourglassCursor hourglass;
    moveEntries(FileListBox, SelectedListBox,
                [](const QListWidgetItem* item) { return item->isSelected(); });
    updateTouchButton();
}

void TFormTouch::AddAllBtnClick() {
    const qb::HourglassCursor hourglass;
    moveEntries(FileListBox, SelectedListBox, [](const QListWidgetItem*) { return true; });
    updateTouchButton();
}

void TFormTouch::BtnRemoveFileClick() {
    const qb::HourglassCursor hourglass;
    moveEntries(SelectedListBox, FileListBox,
                [](const QListWidgetItem* item) { return item->isSelected(); });
    updateTouchButton();
}

void TFormTouch::BtnRemoveAllClick() {
    const qb::HourglassCursor hourglass;
    moveEntries(SelectedListBox, FileListBox, [](const QListWidgetItem*) { return true; });
    updateTouchButton();
}

void TFormTouch::FileListBoxDblClick() {
    const QListWidgetItem* current = FileListBox->currentItem();
    if (!current || !current->isSelected()) {
        return;
    }
    moveEntry(FileListBox, FileListBox->row(current), SelectedListBox);
    updateTouchButton();
}

void TFormTouch::SelectedListBoxDblClick() {
    moveEntry(SelectedListBox, SelectedListBox->currentRow(), FileListBox);
    updateTouchButton();
}

void TFormTouch::DirectoryListBoxChange() {
    SelectedListBox->clear();
    updateTouchButton();
}

void TFormTouch::Timer1Timer() {
    const std::string now =
        qb::formatDateTime(settings_.longTimeFormat, qb::DateTime::now(), settings_);
    Header->setSectionText(0, QString::fromStdString(now));
}

QString TFormTouch::currentStampText() const {
    // The fields are read as typed: a value beyond its range has not been corrected yet and
    // makes the stamp unreadable, which stops the run with the conversion error.
    const std::string text =
        qb::timestamp::stampText(qb::DateTime::now(), HourSpinEdit->value(),
                                 MinuteSpinEdit->value(), SecSpinEdit->value(), settings_);
    return QString::fromStdString(text);
}

void TFormTouch::TouchFile(const QString& path, const QString& stampText) {
    qb::timestamp::TouchFile(qb::toNative(path), stampText.toStdString(), settings_);
}

void TFormTouch::BtnTouchClick() {
    // A second click while a run goes on would start a run inside the run over the same
    // list; the run under way already takes care of every entry.
    if (running_) {
        return;
    }
    // Whatever ends the run, the stop button goes back to disabled, the cursor to normal,
    // and the touch button follows what is left in the target list.
    struct RunState {
        TFormTouch& form;
        explicit RunState(TFormTouch& f) : form(f) {
            form.running_ = true;
            form.BtnStop->setEnabled(true);
        }
        ~RunState() {
            form.updateTouchButton();
            form.BtnStop->setEnabled(false);
            form.running_ = false;
        }
        RunState(const RunState&) = delete;
        RunState& operator=(const RunState&) = delete;
    };
    const RunState state(*this);
    const qb::HourglassCursor hourglass;

    while (SelectedListBox->count() > 0) {
        processMessages_();
        if (!BtnStop->isEnabled() || SelectedListBox->count() == 0) {
            break;
        }
        // The date is taken for each file, so a run across midnight stamps the later files
        // with the new day.
        const QString entry = SelectedListBox->item(0)->text();
        const QString path = qb::fromNative(qb::timestamp::targetPath(
            qb::toNative(DirectoryListBox->directory()), qb::toNative(entry)));
        // Stamped, passed over or failed: the entry goes back to the file list.
        struct MoveBack {
            TFormTouch& form;
            // Moving one list item throws nothing but running out of memory, which ends the
            // program wherever it happens.
            ~MoveBack() { // NOLINT(bugprone-exception-escape)
                if (form.SelectedListBox->count() > 0) {
                    moveEntry(form.SelectedListBox, 0, form.FileListBox);
                    showNow(form.SelectedListBox);
                    showNow(form.FileListBox);
                }
            }
        } moveBack{*this};
        TouchFile(path, currentStampText());
    }
}
