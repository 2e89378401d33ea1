// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/window/fGrep.h"

#include "platform/core/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/fixedsize.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/icons.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"
#include "textsearch/commandline.h"
#include "textsearch/grepsettings.h"
#include "textsearch/hitentry.h"
#include "textsearch/window/hitlistbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The raw bytes of a hit's path, kept beside its text: a file name that is no valid UTF-8
// still names its file.
constexpr int pathRole = Qt::UserRole + 1;

// For paths and for text built around them. Bytes that are no valid file name encoding may not
// survive the trip to QString and back, so a path that must be exact is not taken from displayed
// text.
QString fromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The inverse of fromBytes(), for fields that hold paths or masks. The expression and the viewer
// command are converted with toUtf8() instead.
std::string toBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QFrame* makePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

// The buddy receives the focus when the label's mnemonic is pressed: Alt+R on "&Répertoire" goes
// to the directory field. The buddy must therefore exist before its label is made.
QLabel* makeLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Hands the search's results to the window's controls, on the window's thread.
class TFormGrep::Delivery final : public qb::SearchDelivery {
public:
    explicit Delivery(TFormGrep& form) : form_(form) {}

    void reading(const std::string& path) override { form_.StatusText->setText(fromBytes(path)); }

    void hit(std::int64_t lineNumber, const std::string& path) override {
        // One item is added for each hit, which lets done() use the number of items as the number
        // of hits.
        auto* item = new QListWidgetItem(fromBytes(qb::hitEntry(lineNumber, path)));
        item->setData(pathRole, QByteArray::fromStdString(path));
        form_.ListBoxFiles->addItem(item);
    }

    void cannotOpen(const std::string& path) override {
        // The search hands over nothing more until this call returns, but the box runs an event
        // loop, so other handlers of the window, deliverResults() and done() among them, can run
        // meanwhile.
        form_.dialogs_.showMessage(&form_,
                                   QStringLiteral("Fichier non trouvé : ") % fromBytes(path));
    }

    void tooComplex(const std::string& path) override {
        form_.dialogs_.showMessage(&form_, QStringLiteral("Expression trop complexe pour ") %
                                               fromBytes(path));
    }

    // The error box a failed handler shows; the status line keeps the file that failed.
    void readFailed(const std::string& path, std::exception_ptr error) override {
        form_.StatusText->setText(fromBytes(path));
        // Rethrowing inside guarded() turns the stored exception back into a live one, so a read
        // error is shown the same way as an exception thrown by a button's handler, and it does
        // not travel on into deliver().
        qb::guarded(form_.dialogs_, &form_, [&] { std::rethrow_exception(error); });
    }

    void finished(std::size_t hitCount) override {
        // Replaces the path of the last file read with the total.
        form_.StatusText->setText(fromBytes(qb::foundStatus(hitCount)));
    }

private:
    // The form owns this object through delivery_, so the reference is not used after the form is
    // gone.
    TFormGrep& form_;
};

TFormGrep::TFormGrep(qb::Dialogs& dialogs, qb::SettingsFile settings, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("FormGrep"));
    setWindowTitle(QStringLiteral("Grep"));
    qb::placeOnShow(this, qb::Placement::centredOnOwner());
    qb::makeToolTitleBar(this);
    // Must come before the connections below, which use the controls it creates.
    buildControls();

    qb::connectGuarded(BtnSearch, &QToolButton::clicked, dialogs_, this,
                       [this] { BtnSearchClick(); });
    qb::connectGuarded(BtnQuit, &QToolButton::clicked, dialogs_, this, [this] { BtnCloseClick(); });
    qb::connectGuarded(BtnSetDir, &QToolButton::clicked, dialogs_, this,
                       [this] { BtnSetDirClick(); });
    qb::connectGuarded(BtnSetBrowser, &QToolButton::clicked, dialogs_, this,
                       [this] { BtnSetBrowserClick(); });
    qb::connectGuarded(ListBoxFiles, &QListWidget::itemDoubleClicked, dialogs_, this,
                       [this] { ListBoxFilesDblClick(); });
    // The list asks for the files through this callback, so the answer reflects the item that is
    // current at that moment.
    ListBoxFiles->setFileDrop([this] { return DropServerFileDrop(); });

    // Comes after buildControls(), which gives the window its size.
    qb::makeFixedSize(this);
}

// Delegates to the other constructor with the settings file derived from the path of the running
// program.
TFormGrep::TFormGrep(qb::Dialogs& dialogs, QWidget* parent)
    : TFormGrep(dialogs,
                qb::settingsFileFor(
                    QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()),
                parent) {
}

// The wake callback holds `this` and may be called by a worker until the search is destroyed.
// Resetting here, in the body, joins the workers while the window is still a whole object to which
// a call can be posted.
TFormGrep::~TFormGrep() {
    // The workers end before the window they hand results to.
    search_.reset();
}

// Lays the window's controls out, one statement a control: long by nature.
// NOLINTNEXTLINE(readability-function-size)
void TFormGrep::buildControls() {
    ListBoxFiles = new qb::THitListBox(this);
    ListBoxFiles->setObjectName(QStringLiteral("ListBoxFiles"));
    ListBoxFiles->setMinimumHeight(220);

    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    // Without this QLabel would guess the format, and a path containing something like <b> could
    // be shown as rich text.
    StatusText->setTextFormat(Qt::PlainText);
    // Long paths are cut at the window's edge rather than widening it.
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Keeps the line's height when it has no text, so the panels under it do not move when the
    // first path appears.
    StatusText->setMinimumHeight(StatusText->fontMetrics().height() + 4);

    PanelSearch = makePanel(this, "PanelSearch");
    EditDirectory = new QLineEdit(PanelSearch);
    EditDirectory->setObjectName(QStringLiteral("EditDirectory"));
    BtnSetDir = new qb::TExplorerButton(QIcon(), QStringLiteral("&..."),
                                        QStringLiteral("Choisir le répertoire"), PanelSearch);
    BtnSetDir->setObjectName(QStringLiteral("BtnSetDir"));
    EditFileMask = new QLineEdit(PanelSearch);
    EditFileMask->setObjectName(QStringLiteral("EditFileMask"));
    EditExpression = new QLineEdit(PanelSearch);
    EditExpression->setObjectName(QStringLiteral("EditExpression"));
    auto* searchGrid = new QGridLayout(PanelSearch);
    searchGrid->addWidget(makeLabel(QStringLiteral("&Répertoire"), EditDirectory, PanelSearch), 0,
                          0);
    searchGrid->addWidget(EditDirectory, 0, 1);
    searchGrid->addWidget(BtnSetDir, 0, 2);
    searchGrid->addWidget(makeLabel(QStringLiteral("Fil&tre"), EditFileMask, PanelSearch), 1, 0);
    searchGrid->addWidget(EditFileMask, 1, 1);
    searchGrid->addWidget(makeLabel(QStringLiteral("&Expression"), EditExpression, PanelSearch), 2,
                          0);
    searchGrid->addWidget(EditExpression, 2, 1);
    searchGrid->setColumnStretch(1, 1);

    PanelOptions = makePanel(this, "PanelOptions");
    CheckCase = new QCheckBox(QStringLiteral("&Diff. majuscules/minuscules"), PanelOptions);
    CheckCase->setObjectName(QStringLiteral("CheckCase"));
    CheckSubDir = new QCheckBox(QStringLiteral("Inclure &sous-répertoires"), PanelOptions);
    CheckSubDir->setObjectName(QStringLiteral("CheckSubDir"));
    CheckRegex = new QCheckBox(QStringLiteral("Expression ré&gulière"), PanelOptions);
    CheckRegex->setObjectName(QStringLiteral("CheckRegex"));
    // The first two stay on their row; the third goes under them.
    auto* optionsColumn = new QVBoxLayout(PanelOptions);
    // Created without a parent: addLayout() below hands it to optionsColumn, which then owns it.
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(CheckCase);
    optionsRow->addSpacing(16);
    optionsRow->addWidget(CheckSubDir);
    optionsRow->addStretch(1);
    optionsColumn->addLayout(optionsRow);
    optionsColumn->addWidget(CheckRegex);

    PanelBrowser = makePanel(this, "PanelBrowser");
    EditBrowser = new QLineEdit(PanelBrowser);
    EditBrowser->setObjectName(QStringLiteral("EditBrowser"));
    BtnSetBrowser = new qb::TExplorerButton(QIcon(), QStringLiteral("&..."),
                                            QStringLiteral("Choisir le programme"), PanelBrowser);
    BtnSetBrowser->setObjectName(QStringLiteral("BtnSetBrowser"));
    auto* browserRow = new QHBoxLayout(PanelBrowser);
    browserRow->addWidget(makeLabel(QStringLiteral("Ouvrir avec"), EditBrowser, PanelBrowser));
    browserRow->addWidget(EditBrowser, 1);
    browserRow->addWidget(BtnSetBrowser);

    BtnQuit = new qb::TExplorerButton(qb::icons::exit(), QStringLiteral("&Fermer"),
                                      QStringLiteral("Fermer la fenêtre"), this);
    BtnQuit->setObjectName(QStringLiteral("BtnQuit"));
    BtnSearch = new qb::TExplorerButton(qb::icons::magnifier(), QStringLiteral("&Chercher"),
                                        QStringLiteral("Lancer la recherche"), this);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    for (qb::TExplorerButton* button : {BtnQuit, BtnSearch}) {
        button->setIconSize(QSize(24, 24));
        button->setMinimumWidth(110);
    }
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(BtnQuit);
    buttonRow->addWidget(BtnSearch);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBoxFiles, 1);
    layout->addWidget(StatusText);
    layout->addWidget(PanelSearch);
    layout->addWidget(PanelOptions);
    layout->addWidget(PanelBrowser);
    layout->addLayout(buttonRow);

    // Each call places its second widget right after its first, so the chain is written from start
    // to end. The directory's "..." button comes after the expression, although it sits beside the
    // directory field, so that the three search fields follow one another.
    setTabOrder(ListBoxFiles, EditDirectory);
    setTabOrder(EditDirectory, EditFileMask);
    setTabOrder(EditFileMask, EditExpression);
    setTabOrder(EditExpression, BtnSetDir);
    setTabOrder(BtnSetDir, CheckCase);
    setTabOrder(CheckCase, CheckSubDir);
    setTabOrder(CheckSubDir, CheckRegex);
    setTabOrder(CheckRegex, EditBrowser);
    setTabOrder(EditBrowser, BtnSetBrowser);
    setTabOrder(BtnSetBrowser, BtnQuit);
    setTabOrder(BtnQuit, BtnSearch);

    // Taller by the row of the third check box only.
    resize(560, 540 + CheckRegex->sizeHint().height() + optionsColumn->spacing());
}

// The values are matched by position: expression, mask, directory, then case, subdirectories and
// regular expression. Swapping two texts or two check boxes would still compile and search for the
// wrong thing.
qb::SearchParameters TFormGrep::parametersFromFields() const {
    return {EditExpression->text().toUtf8().toStdString(),
            toBytes(EditFileMask->text()),
            toBytes(EditDirectory->text()),
            CheckCase->isChecked(),
            CheckSubDir->isChecked(),
            CheckRegex->isChecked()};
}

void TFormGrep::BtnSearchClick() {
    if (searching_ || delivering_) {
        // A search inside the running one would mix two lists of hits.
        return;
    }
    // The old hits go before the fields are checked, so a refused search also leaves an empty
    // list.
    ListBoxFiles->clear();
    const qb::SearchParameters parameters = parametersFromFields();
    if (const auto problem = qb::checkSearchParameters(parameters)) {
        // The box comes first and the focus moves after it is closed, so the user lands in the
        // field to correct. No search has been started at this point and the previous search
        // object is still in place.
        dialogs_.messageDlg(this, QString::fromStdString(problem->message), qb::MsgKind::Error,
                            qb::MsgButton::OK);
        switch (problem->field) {
        case qb::SearchField::Directory:
            EditDirectory->setFocus();
            break;
        case qb::SearchField::FileMask:
            EditFileMask->setFocus();
            break;
        case qb::SearchField::Expression:
            EditExpression->setFocus();
            break;
        }
        return;
    }

    StatusText->setText(fromBytes(std::string(qb::searchingStatus)));
    search_.reset(); // the last search's workers ended long ago; joined here
    // Made at the first search and reused by later ones: it holds no state of a search, only the
    // reference to the form.
    if (!delivery_) {
        delivery_ = std::make_unique<Delivery>(*this);
    }
    // Called on a worker: the results are taken on the window's thread, in its own time.
    auto wake = [this] {
        // Posting the call returns at once, as the search requires of its wake callback, and keeps
        // the controls untouched by worker threads. Several calls may be queued for the same
        // results; a late one finds nothing more to hand over, or searching_ already false.
        QMetaObject::invokeMethod(this, &TFormGrep::deliverResults, Qt::QueuedConnection);
    };
    // The workers start inside this constructor and may call wake before search_ and searching_
    // are set. That does no harm, because the queued deliverResults() cannot run until this
    // handler has returned to the event loop.
    search_ = std::make_unique<qb::TreeSearch>(parameters, std::move(wake), searchOptions_);
    searching_ = true;
    // The window stays usable: the cursor shows work in the background, not a wait.
    setCursor(Qt::BusyCursor);
}

void TFormGrep::deliverResults() {
    // Calls queued by workers before the search ended still arrive afterwards; they stop here.
    if (!searching_) {
        return;
    }
    // Starts as true so that an exception out of deliver(), which leaves the variable unassigned,
    // ends the search. A call nested in the event loop of a result's box gets false from deliver()
    // and leaves the ending to the outer call.
    bool over = true;
    // A result the list cannot take ends the search with its error box, as a failed
    // handler does.
    delivering_ = true;
    qb::guarded(dialogs_, this, [&] { over = search_->deliver(*delivery_); });
    delivering_ = false;
    // searching_ is tested again because done() may have ended the search while a box was open
    // inside deliver(). A second endSearch() would emit searchEnded twice for one search.
    if (over && searching_) {
        endSearch();
    }
}

// Common end for a search that finished, failed or was cut short by closing the window. It stops
// the search but does not destroy it, since done() can come here from a box opened inside
// deliver(), with that call still on the stack. The workers are joined at the next search or in
// the destructor. The signal goes last, when searching_ and the cursor are already reset.
void TFormGrep::endSearch() {
    searching_ = false;
    search_->stop();
    unsetCursor();
    Q_EMIT searchEnded();
}

// QDialog also comes through here for Escape and the title bar's close button, so closing the
// window in any of these ways ends a running search.
void TFormGrep::done(int result) {
    if (searching_) {
        endSearch();
        // No finished() will come after the stop, so the status is written here, with the count of
        // the hits listed so far.
        StatusText->setText(
            fromBytes(qb::foundStatus(static_cast<std::size_t>(ListBoxFiles->count()))));
    }
    // Hides the window, which leads to hideEvent() and so to the saving of the fields.
    QDialog::done(result);
}

void TFormGrep::BtnCloseClick() {
    done(QDialog::Accepted);
}

void TFormGrep::BtnSetDirClick() {
    const auto chosen =
        dialogs_.selectDirectory(this, QStringLiteral("Répertoire"), EditDirectory->text(), false);
    // When the dialog is cancelled the field keeps its text.
    if (chosen) {
        EditDirectory->setText(QFileInfo(*chosen).absoluteFilePath());
    }
}

void TFormGrep::BtnSetBrowserClick() {
    // The viewer text may hold arguments and quotes; the dialog starts at the program.
    const auto words = qb::splitCommandLine(EditBrowser->text().toUtf8().toStdString());
    const QString program = words.empty() ? QString() : fromBytes(words.front());
    const auto chosen = dialogs_.openFileName(this, QStringLiteral("Ouvrir"), program,
                                              QStringLiteral("Programmes (*)|*"));
    // The chosen program replaces the whole text, including arguments typed after the old one.
    // Cancelling changes nothing.
    if (chosen) {
        // Quoted when needed, so that a folder name with blanks stays one program path.
        EditBrowser->setText(QString::fromStdString(
            qb::quoteCommandWord(toBytes(QFileInfo(*chosen).absoluteFilePath()))));
    }
}

// Gives the path of the current hit as the bytes the search reported, and throws when no item is
// current. Callers for which an empty selection is normal must test for it first, as
// DropServerFileDrop() does.
std::string TFormGrep::currentHitPath() const {
    const QListWidgetItem* item = ListBoxFiles->currentItem();
    if (item == nullptr) {
        throw qb::EListError::indexOutOfBounds();
    }
    const QVariant raw = item->data(pathRole);
    // Items added by Delivery::hit() carry their raw path. An item without one has its path taken
    // out of the displayed entry instead.
    if (raw.isValid()) {
        return raw.toByteArray().toStdString();
    }
    return qb::pathOfEntry(toBytes(item->text()));
}

void TFormGrep::ListBoxFilesDblClick() {
    const std::string path = currentHitPath();
    const auto words = qb::splitCommandLine(EditBrowser->text().toUtf8().toStdString());
    // Nothing shows the hit: say so rather than leave the double-click without an answer.
    if (words.empty()) {
        throw qb::Error(std::string(qb::noViewerMessage));
    }
    QStringList arguments;
    // The first word is the program and the others go before the path: with the viewer "edit -n"
    // and a hit in /tmp/a.txt, edit is started with the arguments -n and /tmp/a.txt.
    for (auto word = words.begin() + 1; word != words.end(); ++word) {
        arguments.push_back(fromBytes(*word));
    }
    // The path is one argument whatever it holds; no shell ever sees it.
    arguments.push_back(fromBytes(path));
    // The viewer runs detached, so it stays open when this window or the program is closed. The
    // result tells only whether it could be started, not how it ended.
    if (!QProcess::startDetached(fromBytes(words.front()), arguments)) {
        throw qb::Error(qb::viewerNotStartedMessage(words.front()));
    }
}

QStringList TFormGrep::DropServerFileDrop() const {
    const QListWidgetItem* item = ListBoxFiles->currentItem();
    // Having nothing to drag is no error, so an empty list is returned before currentHitPath()
    // could throw.
    if (item == nullptr) {
        return {};
    }
    return {fromBytes(currentHitPath())};
}

// Fills the fields from the settings file each time the window is shown, replacing what they held.
// Directory and mask are read as file name bytes, expression and viewer as UTF-8, the same split
// FormHide() uses for writing.
void TFormGrep::FormShow() {
    const qb::GrepSettings settings = qb::loadGrepSettings(settings_);
    EditDirectory->setText(fromBytes(settings.directory));
    EditFileMask->setText(fromBytes(settings.fileMask));
    EditExpression->setText(QString::fromStdString(settings.expression));
    EditBrowser->setText(QString::fromStdString(settings.viewer));
    CheckCase->setChecked(settings.caseSensitive);
    CheckSubDir->setChecked(settings.subDirs);
    CheckRegex->setChecked(settings.regularExpression);
}

// The counterpart of FormShow(): a setting added to one must be added to the other, with the same
// conversion, or it is lost or altered between two openings. It saves what the fields hold,
// whether or not a search was made with them.
void TFormGrep::FormHide() {
    qb::GrepSettings settings;
    settings.directory = toBytes(EditDirectory->text());
    settings.fileMask = toBytes(EditFileMask->text());
    settings.expression = EditExpression->text().toUtf8().toStdString();
    settings.viewer = EditBrowser->text().toUtf8().toStdString();
    settings.caseSensitive = CheckCase->isChecked();
    settings.subDirs = CheckSubDir->isChecked();
    settings.regularExpression = CheckRegex->isChecked();
    qb::saveGrepSettings(settings_, settings);
}

void TFormGrep::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) { // not when the window comes back from being minimised
        // Qt does not support exceptions leaving an event handler, so a failure to load the
        // settings is turned into an error box here.
        qb::guarded(dialogs_, this, [this] { FormShow(); });
    }
}

void TFormGrep::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous event comes from the window system, as when the window is minimised; the
    // fields are saved only when the program itself hides the window.
    if (!event->spontaneous()) {
        qb::guarded(dialogs_, this, [this] { FormHide(); });
    }
}
