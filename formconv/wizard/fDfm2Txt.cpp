// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/wizard/fDfm2Txt.h"

#include "formconv/wizard/directions.h"
#include "formconv/wizard/resulttexts.h"
#include "formconv/wizard/wizardconversion.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/drivecombobox.h"
#include "platform/ui/filecontrolfailures.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filepaths.h"
#include "platform/ui/filtercombobox.h"
#include "platform/ui/fixedsize.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/icons.h"
#include "platform/ui/notebook.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"

#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using qb::TRadioGroup;

using qb::formconv::Direction;
namespace wizard = qb::formconv::wizard;

namespace {

// Builds a three-page conversion window in code and runs it from its buttons. The constructor
// makes the pages and the button panel, connects the handlers and then sets the starting state
// through FormCreate. After that, direction_ and the notebook's page index hold where the user is:
// the first page's choice goes through applyDirection, the two arrow buttons move the page and
// enable what fits it, and the convert button sends one file or a whole directory through
// ConvertFormOrText and writes the outcome to ResultLabel. These page numbers follow the order in
// which the constructor calls the build functions, so both change together.
enum Page { TypePage = 0, CountPage = 1, FilesPage = 2 };

// The length goes along because a string_view need not end in a zero byte.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The size is in pixels, not points, so the screen's logical DPI does not change the headline's
// height.
QFont headlineFont(const QFont& base, bool italic) {
    QFont font = base;
    font.setPixelSize(16);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

// Left to itself, a QLabel guesses from the content whether to read it as markup; here the text
// shows as it is spelled.
QLabel* pageLabel(const QString& text, QWidget* page) {
    auto* label = new QLabel(text, page);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The step line heading each page.
QLabel* stepLabel(const QString& text, QWidget* page) {
    QLabel* label = pageLabel(text, page);
    // The label's own font is copied and only made bold, so its family and size stay those of the
    // page.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// "Vous pouvez, soit", the first choice, "ou bien", the second choice, one under another
// with the choices set in, then the radio group that makes the choice.
QVBoxLayout* choicePage(QWidget* page, QLabel* step, QLabel* lead, QLabel* first, QLabel* orLabel,
                        QLabel* second, TRadioGroup* group) {
    // Given the page, this layout installs itself on it. The two inner layouts have no owner until
    // addLayout takes them.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    column->addWidget(step);
    column->addSpacing(8);
    column->addWidget(lead);
    auto* choices = new QGridLayout;
    choices->setContentsMargins(24, 0, 0, 0);
    choices->setVerticalSpacing(4);
    choices->addWidget(first, 0, 0);
    choices->addWidget(orLabel, 1, 0);
    choices->addWidget(second, 2, 0);
    column->addLayout(choices);
    column->addSpacing(12);
    // Spare height is shared 1 part above the group and 2 below: with 90 pixels left over, 30 go
    // above it and 60 under it.
    column->addStretch(1);
    auto* groupRow = new QHBoxLayout;
    groupRow->addStretch(1);
    groupRow->addWidget(group);
    groupRow->addStretch(1);
    column->addLayout(groupRow);
    column->addStretch(2);
    return column;
}

} // namespace

// `dialogs` is kept by reference and used by the handlers for as long as the window lives, so it
// must outlive the window.
TFormDfm2Txt::TFormDfm2Txt(qb::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormDfm2Txt"));
    setWindowTitle(QStringLiteral("Utilitaire de Conversion de Formulaires Delphi"));
    qb::placeOnShow(this, qb::Placement::centredOnOwner());
    qb::makeToolTitleBar(this);

    StatusLabel = new QLabel(QStringLiteral("Etat"), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFont(headlineFont(font(), false));
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    // The line can hold a file's path, and a name with angle brackets in it must not be read as
    // markup.
    ResultLabel->setTextFormat(Qt::PlainText);
    ResultLabel->setFont(headlineFont(font(), true));
    // A long "Fichier non trouvé : <path>" goes on to a second line after the colon and is
    // cut at the window's edge beyond that; it never widens the window.
    ResultLabel->setWordWrap(true);
    // Kept to the top, as StatusLabel is in its row, so that a result of one line stands level
    // with it.
    ResultLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ResultLabel->setMinimumWidth(10);
    ResultLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Room for two lines is held even while the text is empty, so the pages below do not move when
    // a result appears. It is measured after the headline font is set: a line spacing of 19 gives
    // 38 pixels.
    ResultLabel->setFixedHeight(2 * QFontMetrics(ResultLabel->font()).lineSpacing());

    Wizard = new qb::TNotebook(this);
    Wizard->setObjectName(QStringLiteral("Wizard"));
    auto* wizardFrame = new QFrame(this);
    wizardFrame->setFrameShape(QFrame::StyledPanel);
    wizardFrame->setFrameShadow(QFrame::Sunken);
    auto* frameBox = new QVBoxLayout(wizardFrame);
    frameBox->setContentsMargins(0, 0, 0, 0);
    // The layout belongs to the frame, so adding Wizard makes it the frame's child in place of the
    // window's.
    frameBox->addWidget(Wizard);

    buildTypePage();
    buildCountPage();
    buildFilesPage();
    buildButtonPanel();

    auto* status = new QHBoxLayout;
    status->setSpacing(16);
    status->addWidget(StatusLabel, 0, Qt::AlignTop);
    status->addWidget(ResultLabel, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addLayout(status);
    column->addWidget(wizardFrame, 1);
    column->addWidget(ButtonPanel);

    // The controls must exist by now, since their pointers are handed over here. The radio groups
    // got their first choice while nothing listened, so building the pages runs no handler.
    connectHandlers();
    // FormCreate throws when called directly. Run inside the guard, as the handlers are, a failure
    // here goes to the dialogs instead of leaving the constructor.
    qb::guarded(dialogs_, this, [this] { FormCreate(); });

    // The size is set first, since makeFixedSize is given none of its own.
    resize(620, 450);
    qb::makeFixedSize(this);
}

void TFormDfm2Txt::buildTypePage() {
    QWidget* page = Wizard->addPage(QStringLiteral("Types de fichiers"));
    LabelStep1 = stepLabel(
        QStringLiteral("Etape 1 : Selectionner le type de conversion que vous souhaitez."), page);
    LabelChoice1 = pageLabel(QStringLiteral("Vous pouvez, soit"), page);
    LabelToText = pageLabel(QStringLiteral("1. Convertir un fichier DFM en fichier TXT."), page);
    LabelOr1 = pageLabel(QStringLiteral("ou bien"), page);
    LabelToForm = pageLabel(QStringLiteral("2. Convertir un fichier TXT en fichier DFM."), page);
    // RadioGroup2Click reads the choice by position, 0 for to text and 1 for to form, so the order
    // of these items and its cases must change together.
    RadioGroup2 = new TRadioGroup(
        QStringLiteral("Type de Conversion"),
        {QStringLiteral("Convertir En Texte"), QStringLiteral("Convertir En Formulaire")}, page);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setMinimumWidth(240);
    // Must agree with the direction FormCreate applies, because FormCreate does not touch the
    // radio groups.
    RadioGroup2->setItemIndex(0);
    choicePage(page, LabelStep1, LabelChoice1, LabelToText, LabelOr1, LabelToForm, RadioGroup2);
}

void TFormDfm2Txt::buildCountPage() {
    QWidget* page = Wizard->addPage(QStringLiteral("Combien de fichiers"));
    LabelStep2 = stepLabel(
        QStringLiteral("Etape 2 : Choisir combien de fichiersvous voulez convertir ?"), page);
    LabelChoice2 = pageLabel(QStringLiteral("Vous pouvez, soit"), page);
    LabelOneFile = pageLabel(QStringLiteral("1. Convertir un seul fichier."), page);
    LabelOr2 = pageLabel(QStringLiteral("ou bien"), page);
    LabelAllFiles =
        pageLabel(QStringLiteral("2. Convertir tous les fichiers d'un répertoire."), page);
    // pbConvertClick reads this choice by position, 0 for one file and 1 for the directory. No
    // handler is connected to the group: the choice counts only at the moment the user converts.
    RadioGroup1 =
        new TRadioGroup(QStringLiteral("Combien ?"),
                        {QStringLiteral("Un fichier"), QStringLiteral("Tous les fichiers")}, page);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setMinimumWidth(240);
    RadioGroup1->setItemIndex(0);
    choicePage(page, LabelStep2, LabelChoice2, LabelOneFile, LabelOr2, LabelAllFiles, RadioGroup1);
}

void TFormDfm2Txt::buildFilesPage() {
    QWidget* page = Wizard->addPage(QStringLiteral("Conversion de fichiers"));
    LabelStep3 = stepLabel(
        QStringLiteral("Etape 3 : Choisir le(s) fichier(s) que vous souhaitez convertir."), page);
    GroupBox1 =
        new QGroupBox(QStringLiteral("Choisissez un fichier ou répertoire à convertir"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    // The file controls are tied together as they are made: the drive box to the directory list,
    // and both the directory list and the filter box to the file list. A link needs its target, so
    // the file list comes first and the drive box after the directory list.
    FileListBox1 = new qb::TFileListBox(GroupBox1);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    DirectoryListBox1 = new qb::TDirectoryListBox(GroupBox1);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setToolTip(
        QStringLiteral("Directory where all selected and converted files are stored"));
    DirectoryListBox1->setFileList(FileListBox1);
    DriveComboBox1 = new qb::TDriveComboBox(GroupBox1);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setDirList(DirectoryListBox1);
    FilterComboBox1 = new qb::TFilterComboBox(GroupBox1);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    FilterComboBox1->setFileList(FileListBox1);

    auto* grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(10, 8, 10, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->addWidget(FileListBox1, 0, 0);
    grid->addWidget(DirectoryListBox1, 0, 1);
    grid->addWidget(FilterComboBox1, 1, 0);
    grid->addWidget(DriveComboBox1, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Only the row of the two lists grows; the two combo boxes under them keep their height.
    grid->setRowStretch(0, 1);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 10);
    column->setSpacing(8);
    column->addWidget(LabelStep3);
    column->addWidget(GroupBox1, 1);
}

void TFormDfm2Txt::buildButtonPanel() {
    ButtonPanel = new QFrame(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    pbPrevious = new QPushButton(QStringLiteral("<<"), ButtonPanel);
    pbPrevious->setObjectName(QStringLiteral("pbPrevious"));
    pbNext = new QPushButton(QStringLiteral(">>"), ButtonPanel);
    pbNext->setObjectName(QStringLiteral("pbNext"));
    // The caption comes from the row that FormCreate applies next. Later changes of direction
    // replace the text alone, and the icon stays.
    pbConvert = new QPushButton(
        qb::icons::convert(), fromUtf8(wizard::directionRow(Direction::FormToText).convertCaption),
        ButtonPanel);
    pbConvert->setObjectName(QStringLiteral("pbConvert"));
    pbExit = new QPushButton(qb::icons::exit(), QStringLiteral("&Fermer"), ButtonPanel);
    pbExit->setObjectName(QStringLiteral("pbExit"));
    for (QPushButton* button : {pbPrevious, pbNext, pbConvert, pbExit}) {
        // Push buttons in a QDialog are auto-default, and Enter could then press one. With that
        // off, Enter in a list neither turns the page nor starts a conversion.
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
    }

    auto* row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(pbPrevious);
    row->addWidget(pbNext);
    row->addStretch(1);
    row->addWidget(pbConvert);
    row->addWidget(pbExit);
}

void TFormDfm2Txt::connectHandlers() {
    qb::connectGuarded(RadioGroup2, &TRadioGroup::clicked, dialogs_, this,
                       [this] { RadioGroup2Click(); });
    qb::connectGuarded(pbNext, &QPushButton::clicked, dialogs_, this, [this] { pbNextClick(); });
    qb::connectGuarded(pbPrevious, &QPushButton::clicked, dialogs_, this,
                       [this] { pbPreviousClick(); });
    qb::connectGuarded(pbConvert, &QPushButton::clicked, dialogs_, this,
                       [this] { pbConvertClick(); });
    qb::connectGuarded(pbExit, &QPushButton::clicked, dialogs_, this, [this] { pbExitClick(); });
    // These two controls act on the user's clicks by themselves, with no handler of this window in
    // between to guard, so their failures need their own way to the dialogs.
    qb::showFileControlFailures(dialogs_, this, DirectoryListBox1, DriveComboBox1);
}

// Sets the starting state: forms to text, the process's current directory, the first page, and of
// the three buttons only the next one enabled.
void TFormDfm2Txt::FormCreate() {
    applyDirection(Direction::FormToText);
    DirectoryListBox1->setDirectory(QDir::currentPath());
    Wizard->setPageIndex(TypePage);
    setButtons(false, true, false);
}

void TFormDfm2Txt::RadioGroup2Click() {
    switch (RadioGroup2->itemIndex()) {
    case 0:
        applyDirection(Direction::FormToText);
        break;
    case 1:
        applyDirection(Direction::TextToForm);
        break;
    // Any other index, such as that of a group with nothing chosen, leaves the direction as it
    // was.
    default:
        break;
    }
}

// Sets the buttons as a middle page needs them, then corrects them if the last page is reached:
// going on from CountPage, previous/next/convert start as on, on, off and end as on, off, on. On
// FilesPage the next button is disabled, so a click does not get here from there.
void TFormDfm2Txt::pbNextClick() {
    setButtons(true, true, false);
    switch (Wizard->pageIndex()) {
    case TypePage:
        Wizard->setPageIndex(CountPage);
        break;
    case CountPage:
        Wizard->setPageIndex(FilesPage);
        pbConvert->setEnabled(true);
        pbNext->setEnabled(false);
        break;
    default:
        break;
    }
}

// The mirror of pbNextClick: the middle page's buttons first, then previous is switched off on
// reaching TypePage. Coming from FilesPage, the first call alone is enough, since it has already
// switched convert off.
void TFormDfm2Txt::pbPreviousClick() {
    setButtons(true, true, false);
    switch (Wizard->pageIndex()) {
    case CountPage:
        Wizard->setPageIndex(TypePage);
        pbPrevious->setEnabled(false);
        break;
    case FilesPage:
        Wizard->setPageIndex(CountPage);
        // The result speaks of the conversion being left behind, and would otherwise still stand
        // there when the user returns to FilesPage with other choices.
        ResultLabel->clear();
        break;
    default:
        break;
    }
}

void TFormDfm2Txt::pbConvertClick() {
    switch (RadioGroup1->itemIndex()) {
    case 0: {
        const QString fileName = FileListBox1->fileName();
        // The list can be older than the disk: a file deleted since it was read is reported as not
        // found, not as a failed conversion. With nothing selected the same message shows with no
        // path after it.
        if (fileName.isEmpty() || !wizard::fileExists(qb::toNative(fileName))) {
            ResultLabel->setText(fromUtf8(wizard::notFoundText(qb::toNative(fileName))));
            break;
        }
        const bool converted = ConvertFormOrText(fileName);
        ResultLabel->setText(fromUtf8(converted ? wizard::resultDone : wizard::resultFailed));
        break;
    }
    case 1:
        // The mask is taken from the current direction's row and not from the file list, so a run
        // over the directory needs no selection and ignores one.
        ProcessAllFiles(fromUtf8(wizard::directionRow(direction_).fileMask));
        break;
    default:
        break;
    }
}

void TFormDfm2Txt::pbExitClick() {
    // Closing hides the window and keeps the object; Qt would delete it only under
    // WA_DeleteOnClose, which is not set here.
    close();
}

bool TFormDfm2Txt::ConvertFormOrText(const QString& path) {
    // The single file and each file of a run both pass through here, so an override sees them all.
    return wizard::convertFormOrText(qb::toNative(path), direction_);
}

void TFormDfm2Txt::ProcessAllFiles(const QString& mask) {
    // Held for the whole function, so the cursor is given back however the function is left, by an
    // exception too.
    const qb::HourglassCursor hourglass;
    int converted = 0;
    for (const std::string& path :
         wizard::sourceFilesIn(qb::toNative(DirectoryListBox1->directory()), qb::toNative(mask))) {
        // A file that fails is left out of the count and does not stop the run: with three files
        // of which one is damaged, the count is 2.
        if (ConvertFormOrText(qb::fromNative(path))) {
            ++converted;
        }
    }
    ResultLabel->setText(fromUtf8(wizard::convertedCountText(converted)));
}

// Caption, mask, filter and direction_ are taken from one row, so what the user sees and what a
// conversion does stay in step. direction_ changes last, once the controls have taken their
// values.
void TFormDfm2Txt::applyDirection(Direction direction) {
    const wizard::DirectionRow& row = wizard::directionRow(direction);
    pbConvert->setText(fromUtf8(row.convertCaption));
    FileListBox1->setMask(fromUtf8(row.fileMask));
    FilterComboBox1->setFilter(fromUtf8(row.filter));
    direction_ = row.direction;
}

// All three are set at each call, so nothing is left over from the page before. pbExit is not
// among them and stays usable on every page.
void TFormDfm2Txt::setButtons(bool previous, bool next, bool convert) {
    pbPrevious->setEnabled(previous);
    pbNext->setEnabled(next);
    pbConvert->setEnabled(convert);
}
