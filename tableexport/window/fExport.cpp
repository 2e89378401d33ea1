// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/window/fExport.h"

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
#include "platform/ui/hourglass.h"
#include "platform/ui/icons.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"
#include "tableexport/runchoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using qb::TRadioGroup;

namespace {

// Runs the window that exports a table's records or its structure to a text file in a chosen
// folder. The constructor creates the controls, lays them out, then connects them, and the alias
// list is filled at the first activation. Choosing an alias moves the input list to that alias's
// folder. An export checks the choices, points Table at the selected file and joins the output
// path, then goes through AsciiFile for records or ExportStructure for the structure. Session,
// table, data source and AsciiFile live as long as the window, so each run sets them again.
const QString otherSeparatorHint =
    QStringLiteral("Seulement si fichier à séparateur de type \"autre\"");

// Said instead of writing a file with a separator nobody chose.
const QString emptyOtherSeparatorText =
    QStringLiteral("Tapez le caractère séparateur dans la zone « Autre séparateur ».");

// Said instead of exporting a table of no alias (the built-in sample alias makes this rare:
// an aliases file that cannot be read).
const QString noAliasText =
    QStringLiteral("Aucun alias n'est défini : ajoutez-en un dans le fichier des alias %1.");

// The window has a fixed size and RadioGroupContenuClick hides some of its groups: without this
// the layout would close over the gap and the other controls would jump. sizePolicy() returns a
// copy, so the changed policy must be set back on the widget.
void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

// Table is given the address of session_, and DataSource the address of Table, so these members
// must stay in place for the window's whole life and be constructed in that order. The controls
// are created before they are laid out, and both before any handler can use their pointers.
TFormExport::TFormExport(qb::Dialogs& dialogs, qb::Session session, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), session_(std::move(session)), Table(&session_),
      DataSource(&Table) {
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("Exportation d'une table"));
    qb::makeToolTitleBar(this);
    qb::placeOnShow(this, qb::Placement::centredOnScreen());
    AsciiFile.setDataSource(&DataSource);
    buildControls();
    layOutControls();
    // Connected after the controls have their starting values: setting those in buildControls runs
    // none of these handlers.
    connectHandlers();
    // Comes after layOutControls, which builds the layouts and asks for the starting size.
    qb::makeFixedSize(this);
    FormCreate();
}

// Delegates to the constructor above, with a session made from the environment and moved into the
// window.
TFormExport::TFormExport(qb::Dialogs& dialogs, QWidget* parent)
    : TFormExport(dialogs, qb::Session::fromEnvironment(), parent) {
}

// Nothing to delete by hand: the controls have Qt parents that delete them, and the session, table
// and exporter are plain members.
TFormExport::~TFormExport() = default;

// Lays the window's controls out, one statement a control: long by nature.
// NOLINTNEXTLINE(readability-function-size)
void TFormExport::buildControls() {
    GroupBoxIn = new QGroupBox(QStringLiteral("Table à exporter"), this);
    AliasComboBox = new QComboBox(GroupBoxIn);
    AliasComboBox->setObjectName(QStringLiteral("AliasComboBox"));
    AliasComboBox->setEditable(false);
    LabelAlias = new QLabel(QStringLiteral("&Alias :"), GroupBoxIn);
    LabelAlias->setBuddy(AliasComboBox);
    FileListBoxIn = new qb::TFileListBox(GroupBoxIn);
    FileListBoxIn->setObjectName(QStringLiteral("FileListBoxIn"));
    FileListBoxIn->setMask(QStringLiteral("*.db"));
    LabelTables = new QLabel(QStringLiteral("&Tables :"), GroupBoxIn);
    LabelTables->setBuddy(FileListBoxIn);
    FilterComboBoxIn = new qb::TFilterComboBox(GroupBoxIn);
    FilterComboBoxIn->setObjectName(QStringLiteral("FilterComboBoxIn"));
    // A filter is written as pairs of label and mask separated by bars. The first pair, *.db,
    // agrees with the mask given to the list above, so the list and the combo box start out
    // showing the same choice.
    FilterComboBoxIn->setFilter(
        QStringLiteral("Fichiers paradox (*.db)|*.db|Tous les fichiers (*.*)|*.*"));
    FilterComboBoxIn->setFileList(FileListBoxIn);
    LabelFilterIn = new QLabel(QStringLiteral("T&ype :"), GroupBoxIn);
    LabelFilterIn->setBuddy(FilterComboBoxIn);

    GroupBoxOut = new QGroupBox(QStringLiteral("Nom du fichier exporté"), this);
    EditFileOut = new QLineEdit(QStringLiteral("*.txt"), GroupBoxOut);
    EditFileOut->setObjectName(QStringLiteral("EditFileOut"));
    DirLabelOut = new QLabel(GroupBoxOut);
    DirLabelOut->setObjectName(QStringLiteral("DirLabelOut"));
    // A folder name may hold characters such as "<b>": as plain text they are shown as they are,
    // not read as markup.
    DirLabelOut->setTextFormat(Qt::PlainText);
    DirLabelOut->setMinimumWidth(10); // a long path is cut, it never widens the window
    // Ignored makes the layout disregard the width the path would ask for, so the label takes what
    // its column gives it.
    DirLabelOut->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FileListBoxOut = new qb::TFileListBox(GroupBoxOut);
    FileListBoxOut->setObjectName(QStringLiteral("FileListBoxOut"));
    FileListBoxOut->setMask(QStringLiteral("*.txt"));
    DirectoryListBoxOut = new qb::TDirectoryListBox(GroupBoxOut);
    DirectoryListBoxOut->setObjectName(QStringLiteral("DirectoryListBoxOut"));
    DirectoryListBoxOut->setDirLabel(DirLabelOut);
    DirectoryListBoxOut->setFileList(FileListBoxOut);
    FilterComboBoxOut = new qb::TFilterComboBox(GroupBoxOut);
    FilterComboBoxOut->setObjectName(QStringLiteral("FilterComboBoxOut"));
    FilterComboBoxOut->setFilter(
        QStringLiteral("Fichier Texte (*.txt)|*.txt|Tous Fichiers (*.*)|*.*"));
    FilterComboBoxOut->setFileList(FileListBoxOut);
    LabelFilterOut = new QLabel(QStringLiteral("Ty&pe :"), GroupBoxOut);
    LabelFilterOut->setBuddy(FilterComboBoxOut);
    DriveComboBoxOut = new qb::TDriveComboBox(GroupBoxOut);
    DriveComboBoxOut->setObjectName(QStringLiteral("DriveComboBoxOut"));
    // The output controls are linked in a chain: the drive box is given the directory list, the
    // directory list has the path label and the file list, and the file list has the name edit.
    DriveComboBoxOut->setDirList(DirectoryListBoxOut);
    LabelDriveOut = new QLabel(QStringLiteral("&Lecteurs :"), GroupBoxOut);
    LabelDriveOut->setBuddy(DriveComboBoxOut);
    FileListBoxOut->setFileEdit(EditFileOut);

    RadioGroupContenu =
        new TRadioGroup(QStringLiteral("Type d'exportation"),
                        {QStringLiteral("Contenu"), QStringLiteral("Structure")}, 1, this);
    RadioGroupContenu->setObjectName(QStringLiteral("RadioGroupContenu"));
    // The index is compared with contentRecords to tell records from structure, so the order of
    // the two labels and the constants must change together.
    RadioGroupContenu->setItemIndex(contentRecords);
    RadioGroupType =
        new TRadioGroup(QStringLiteral("Type de fichier"),
                        {QStringLiteral("Fixe"), QStringLiteral("Séparateur")}, 2, this);
    RadioGroupType->setObjectName(QStringLiteral("RadioGroupType"));
    RadioGroupType->setItemIndex(fileTypeFixed);
    RadioGroupType->setToolTip(
        QStringLiteral("Crée soit un fichier à largeur fixe, soit à carachère séparateur"));
    // The index chosen here goes straight to separatorFor, so the labels must keep the order of
    // the separator constants: semicolon, colon, blank, comma, period, other.
    RadioGroupSep = new TRadioGroup(QStringLiteral("Séparateur"),
                                    {QStringLiteral("Point-virgule"), QStringLiteral("Deux-points"),
                                     QStringLiteral("Espace"), QStringLiteral("Virgule"),
                                     QStringLiteral("Point"), QStringLiteral("Autres")},
                                    3, this);
    RadioGroupSep->setObjectName(QStringLiteral("RadioGroupSep"));
    RadioGroupSep->setItemIndex(qb::tableexport::separatorSemicolon);
    RadioGroupSep->setToolTip(QStringLiteral("Seulement si fichier à séparateur"));

    PanelOpt = new QFrame(this);
    PanelOpt->setObjectName(QStringLiteral("PanelOpt"));
    PanelOpt->setFrameShape(QFrame::StyledPanel);
    PanelOpt->setFrameShadow(QFrame::Raised);
    CheckBoxQuoteAll = new QCheckBox(QStringLiteral("Toujours guillemets"), PanelOpt);
    CheckBoxQuoteAll->setObjectName(QStringLiteral("CheckBoxQuoteAll"));
    CheckBoxQuoteAll->setToolTip(QStringLiteral(
        "Exporte tous les champs, ou bien seulement les chaines avec des guillemets"));
    CheckBoxHeader = new QCheckBox(QStringLiteral("Noms des champs"), PanelOpt);
    CheckBoxHeader->setObjectName(QStringLiteral("CheckBoxHeader"));
    CheckBoxHeader->setToolTip(QStringLiteral("Crée une première ligne avec les noms des champs"));
    EditSep = new QLineEdit(QStringLiteral("/"), PanelOpt);
    EditSep->setObjectName(QStringLiteral("EditSep"));
    // Limits the length but still allows an empty text, which BtnExportClick has to check for
    // itself.
    EditSep->setMaxLength(1);
    EditSep->setToolTip(otherSeparatorHint);
    LabelSep = new QLabel(QStringLiteral("Autre séparateur"), PanelOpt);
    LabelSep->setObjectName(QStringLiteral("LabelSep"));
    LabelSep->setBuddy(EditSep);
    LabelSep->setToolTip(otherSeparatorHint);

    PanelButtons = new QFrame(this);
    PanelButtons->setFrameShape(QFrame::StyledPanel);
    PanelButtons->setFrameShadow(QFrame::Raised);
    BtnExport = new qb::TExplorerButton(qb::icons::play(), QStringLiteral("&Lancer"), QString(),
                                        PanelButtons);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    // Stays disabled until the text of EditFileOut changes, when EditFileOutChange decides from
    // whether it is empty.
    BtnExport->setEnabled(false);
    BtnFermer = new qb::TExplorerButton(qb::icons::exit(), QStringLiteral("&Fermer"), QString(),
                                        PanelButtons);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));

    // The same three widgets that RadioGroupContenuClick hides: one added there belongs here too.
    // The list's type is spelled out because the pointers are of different classes and none could
    // be deduced.
    for (QWidget* hideable :
         std::initializer_list<QWidget*>{RadioGroupType, RadioGroupSep, PanelOpt}) {
        keepPlaceWhenHidden(hideable);
    }
}

// The grids and boxes made with a widget become that widget's layout. Those made without one,
// tables and choices, get their owner when they are added to the window's layout at the end.
void TFormExport::layOutControls() {
    auto* inGrid = new QGridLayout(GroupBoxIn);
    inGrid->setContentsMargins(8, 6, 8, 8);
    inGrid->setVerticalSpacing(3);
    inGrid->addWidget(LabelAlias, 0, 0);
    inGrid->addWidget(AliasComboBox, 1, 0);
    inGrid->addWidget(LabelTables, 2, 0);
    inGrid->addWidget(FileListBoxIn, 3, 0);
    inGrid->addWidget(LabelFilterIn, 4, 0);
    inGrid->addWidget(FilterComboBoxIn, 5, 0);
    // Extra height goes to the table list alone; the labels and combo boxes keep theirs.
    inGrid->setRowStretch(3, 1);
    GroupBoxIn->setMinimumWidth(200);

    auto* outGrid = new QGridLayout(GroupBoxOut);
    outGrid->setContentsMargins(8, 6, 8, 8);
    outGrid->setHorizontalSpacing(10);
    outGrid->setVerticalSpacing(3);
    outGrid->addWidget(EditFileOut, 0, 0);
    outGrid->addWidget(DirLabelOut, 0, 1);
    outGrid->addWidget(FileListBoxOut, 1, 0);
    outGrid->addWidget(DirectoryListBoxOut, 1, 1);
    outGrid->addWidget(LabelFilterOut, 2, 0);
    outGrid->addWidget(LabelDriveOut, 2, 1);
    outGrid->addWidget(FilterComboBoxOut, 3, 0);
    outGrid->addWidget(DriveComboBoxOut, 3, 1);
    outGrid->setRowStretch(1, 1);
    outGrid->setColumnMinimumWidth(0, 170);
    outGrid->setColumnMinimumWidth(1, 190);

    auto* tables = new QHBoxLayout;
    tables->setSpacing(10);
    tables->addWidget(GroupBoxIn);
    tables->addWidget(GroupBoxOut, 1);

    auto* options = new QHBoxLayout(PanelOpt);
    options->setContentsMargins(8, 4, 8, 4);
    options->setSpacing(12);
    options->addWidget(CheckBoxQuoteAll);
    options->addWidget(CheckBoxHeader);
    options->addStretch(1);
    options->addWidget(LabelSep);
    // Wide enough for two capital W in the current font, plus 14 pixels for the frame and margins:
    // if "WW" measures 24 pixels, the edit is 38 wide.
    EditSep->setFixedWidth(EditSep->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 14);
    options->addWidget(EditSep);

    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(10);
    choices->setVerticalSpacing(6);
    // Spans both rows, beside the file type and separator groups above and the options panel
    // below. Those stand in columns 1 and 2 and are hidden together for a structure export.
    choices->addWidget(RadioGroupContenu, 0, 0, 2, 1);
    choices->addWidget(RadioGroupType, 0, 1);
    choices->addWidget(RadioGroupSep, 0, 2);
    choices->addWidget(PanelOpt, 1, 1, 1, 2);
    choices->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout(PanelButtons);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->setSpacing(8);
    buttons->addWidget(BtnExport);
    buttons->addWidget(BtnFermer);
    buttons->addStretch(1);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(10, 10, 10, 6);
    window->setSpacing(8);
    // The only item with a stretch factor, so spare height goes to the lists rather than to the
    // choices or buttons.
    window->addLayout(tables, 1);
    window->addLayout(choices);
    window->addWidget(PanelButtons);

    resize(640, 470);
}

// Each handler is connected with dialogs_ and this window, as event() does for activation through
// guarded. New handlers should be connected the same way.
void TFormExport::connectHandlers() {
    qb::connectGuarded(AliasComboBox, &QComboBox::currentIndexChanged, dialogs_, this,
                       [this] { AliasComboBoxChange(); });
    qb::connectGuarded(FileListBoxOut, &QListWidget::itemClicked, dialogs_, this,
                       [this] { FileListBoxOutClick(); });
    // textChanged is emitted for setText as well as for typing, so a name copied by
    // FileListBoxOutClick updates the export button too.
    qb::connectGuarded(EditFileOut, &QLineEdit::textChanged, dialogs_, this,
                       [this] { EditFileOutChange(); });
    qb::connectGuarded(RadioGroupContenu, &TRadioGroup::clicked, dialogs_, this,
                       [this] { RadioGroupContenuClick(); });
    qb::connectGuarded(BtnExport, &QToolButton::clicked, dialogs_, this,
                       [this] { BtnExportClick(); });
    qb::connectGuarded(BtnFermer, &QToolButton::clicked, dialogs_, this,
                       [this] { BtnFermerClick(); });
    qb::showFileControlFailures(dialogs_, this, DirectoryListBoxOut, DriveComboBoxOut);
}

void TFormExport::FormCreate() {
    firstActivation_ = true;
}

// A window is activated each time it comes back to the front; only the first time fills the list,
// so the user's alias and folder survive a switch to another window. The flag is cleared before
// the work: if reading the aliases throws, later activations do not try again.
void TFormExport::FormActivate() {
    if (!firstActivation_) {
        return;
    }
    firstActivation_ = false;
    std::vector<std::string> names = session_.getAliasNames();
    QStringList items;
    for (const std::string& name : names) {
        items.append(qb::fromNative(name));
    }
    // The list is kept sorted as the user reads it, without regard to case.
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        // Ignoring case puts "archives" before "Clients", where a plain comparison would put the
        // capital first. Names that differ only in case compare equal, and the stable sort leaves
        // them in the session's order.
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    {
        // Clearing, filling and selecting could each emit currentIndexChanged and run the handler
        // on a half-built list. The block ends with this scope, and the handler is then called
        // once by hand.
        const QSignalBlocker quiet(AliasComboBox);
        AliasComboBox->clear();
        AliasComboBox->addItems(items);
        AliasComboBox->setCurrentIndex(items.isEmpty() ? -1 : 0);
    }
    AliasComboBoxChange();
}

// Shows the tables of the chosen alias. With no alias, or when existingAliasPath gives an empty
// path, the list stays on the folder it had.
void TFormExport::AliasComboBoxChange() {
    const QString alias = AliasComboBox->currentText();
    if (alias.isEmpty()) {
        return;
    }
    const std::string name = qb::toNative(alias);
    const std::string path =
        qb::tableexport::existingAliasPath(name, session_.getAliasParams(name));
    if (!path.empty()) {
        FileListBoxIn->setDirectory(qb::fromNative(path));
    }
}

void TFormExport::FileListBoxOutClick() {
    const QListWidgetItem* item = FileListBoxOut->currentItem();
    if (item) {
        EditFileOut->setText(item->text());
    }
}

void TFormExport::EditFileOutChange() {
    BtnExport->setEnabled(!EditFileOut->text().isEmpty());
}

// Hiding changes no value: the file type, separator and options come back as they were when
// records are chosen again. A structure export never reads them.
void TFormExport::RadioGroupContenuClick() {
    const bool contents = RadioGroupContenu->itemIndex() == contentRecords;
    RadioGroupType->setVisible(contents);
    RadioGroupSep->setVisible(contents);
    PanelOpt->setVisible(contents);
}

void TFormExport::BtnFermerClick() {
    done(QDialog::Accepted);
}

std::string TFormExport::selectedTablePath() const {
    return qb::toNative(FileListBoxIn->fileName());
}

// AsciiFile is kept between runs, so every option is set again here from the controls. The
// separator is the exception: separatorFor gives none for "Autres" with an empty edit, and
// BtnExportClick has already refused that case for a separated file, so it reaches this point only
// for a fixed-width one.
void TFormExport::exportContents(const std::string& outputPath) {
    const bool separated = RadioGroupType->itemIndex() == fileTypeSeparated;
    const std::optional<std::string> separator =
        qb::tableexport::separatorFor(RadioGroupSep->itemIndex(), qb::toNative(EditSep->text()));
    AsciiFile.setFileName(outputPath);
    AsciiFile.setHeaders(CheckBoxHeader->isChecked());
    AsciiFile.setQuoteAll(CheckBoxQuoteAll->isChecked());
    AsciiFile.setFileType(separated ? qb::tableexport::TFileType::CSV
                                    : qb::tableexport::TFileType::Fixed);
    // A fixed-width file has no use for the separator: an empty "Autres" keeps the last one.
    if (separator) {
        AsciiFile.setSeparator(*separator);
    }
    AsciiFile.Export();
}

// Both refusals come before the table is closed or any output is started, so a refused run leaves
// the previous state as it was.
void TFormExport::BtnExportClick() {
    const bool contents = RadioGroupContenu->itemIndex() == contentRecords;
    if (AliasComboBox->currentText().isEmpty()) {
        dialogs_.showError(this, noAliasText.arg(qb::fromNative(session_.aliasesFile())));
        return;
    }
    // All four conditions are needed: an empty edit matters only for records, in a separated file,
    // with "Autres" chosen. With "Virgule" chosen, for instance, the edit is not used and may be
    // empty.
    if (contents && RadioGroupType->itemIndex() == fileTypeSeparated &&
        RadioGroupSep->itemIndex() == qb::tableexport::separatorOther &&
        EditSep->text().isEmpty()) {
        dialogs_.showError(this, emptyOtherSeparatorText);
        EditSep->setFocus();
        return;
    }

    const qb::HourglassCursor hourglass;
    // Table may still be open from an earlier run; it is closed before it is given another
    // database and table name.
    if (Table.active()) {
        Table.close();
    }
    Table.setDatabaseName(qb::toNative(AliasComboBox->currentText()));
    Table.setTableName(selectedTablePath());
    // The folder and the typed name are joined with one slash and the name is not changed: "/tmp"
    // and "clients.txt" give "/tmp/clients.txt", and "/" gives "/clients.txt".
    const std::string output = qb::tableexport::outputPath(
        qb::toNative(FileListBoxOut->directory()), qb::toNative(EditFileOut->text()));

    if (contents) {
        exportContents(output);
    } else {
        // The structure export reports failure by its return value, so the code must be tested
        // here and shown to the user. exportContents returns nothing to test.
        const int code = qb::tableexport::ExportStructure(output, DataSource);
        if (code != qb::tableexport::structureWritten) {
            dialogs_.showMessage(this,
                                 QStringLiteral("Erreur exportation n°") + QString::number(code));
        }
    }
    // A new file shows in the list, which leaves nothing selected: the edit shows the mask.
    FileListBoxOut->Update();
}

// Activation is handled first and the event is still passed on, so QDialog does its own work for
// it. The guard matters because Qt does not support exceptions leaving an event handler.
bool TFormExport::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        qb::guarded(dialogs_, this, [this] { FormActivate(); });
    }
    return QDialog::event(event);
}
