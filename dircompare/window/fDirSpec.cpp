// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/fDirSpec.h"

#include "platform/ui/directorylistbox.h"
#include "platform/ui/drivecombobox.h"
#include "platform/ui/filecontrolfailures.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/icons.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The mask is a text of the toolbox's usual length.
constexpr int maskMaxLength = 255;
constexpr int rightColumnWidth = 110;

} // namespace

// Builds the chooser and ties its controls together: the drive box is handed the directory list,
// and the list is handed the label that shows its path. OK goes through BitBtn1Click so that the
// typed mask is stored before the dialog closes, while Annuler rejects directly and leaves
// FileMask as it was.
TFormDirSpec::TFormDirSpec(qb::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormDirSpec"));
    setWindowTitle(QStringLiteral("Directory"));
    qb::placeOnShow(this, qb::Placement::atPosition(228, 211));
    qb::makeToolTitleBar(this);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    Label2 = new QLabel(QStringLiteral("&Répertoire :"), this);
    PathLabel = new QLabel(this);
    PathLabel->setFixedWidth(193);
    // Plain text keeps a directory name that happens to look like markup from being interpreted as
    // rich text.
    PathLabel->setTextFormat(Qt::PlainText);
    // QLabel has no double-click signal, so eventFilter() watches the label for one.
    PathLabel->installEventFilter(this);
    DirectoryListBox1 = new qb::TDirectoryListBox(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setDirLabel(PathLabel);
    Label2->setBuddy(DirectoryListBox1);

    Label1 = new QLabel(QStringLiteral("&Lecteurs :"), this);
    DriveComboBox1 = new qb::TDriveComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setDirList(DirectoryListBox1);
    Label1->setBuddy(DriveComboBox1);

    Label4 = new QLabel(QStringLiteral("&Fichiers :"), this);
    Filespec = new QLineEdit(this);
    Filespec->setObjectName(QStringLiteral("Filespec"));
    Filespec->setMaxLength(maskMaxLength);
    Label4->setBuddy(Filespec);

    BitBtn1 = new QPushButton(qb::icons::check(), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(qb::icons::cross(), QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    // The right column keeps the width of its buttons; the directory tree takes the rest.
    DriveComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DriveComboBox1->setMinimumContentsLength(6);
    for (QWidget* control :
         std::initializer_list<QWidget*>{DriveComboBox1, Filespec, BitBtn1, BitBtn2}) {
        control->setFixedWidth(rightColumnWidth);
    }
    DirectoryListBox1->setMinimumWidth(193);

    auto* left = new QVBoxLayout;
    left->addWidget(Label2);
    left->addWidget(PathLabel);
    left->addWidget(DirectoryListBox1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(DriveComboBox1);
    right->addSpacing(8);
    right->addWidget(Label4);
    right->addWidget(Filespec);
    right->addStretch(1);
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn2);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(10, 10, 10, 10);
    columns->setSpacing(12);
    columns->addLayout(left, 1);
    columns->addLayout(right, 0);

    qb::connectGuarded(BitBtn1, &QPushButton::clicked, dialogs_, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    qb::showFileControlFailures(dialogs_, this, DirectoryListBox1, DriveComboBox1);

    resize(344, 276);
    DirectoryListBox1->setFocus();
}

// FileMask holds the mask and the edit is only a working copy of it. One opening may call this
// twice, for Show and for WindowActivate; the second call just sets the same text again.
void TFormDirSpec::FormActivate() {
    Filespec->setText(FileMask);
}

// The mask is stored before accept() ends the modal loop, because the caller reads fileMask() once
// showModal() has returned. A double click on the path label ends up here as well.
void TFormDirSpec::BitBtn1Click() {
    FileMask = Filespec->text();
    accept();
}

// Unlike the mask, the directory has no stored copy: it is read from the list box, so browsing
// that ended with Annuler still counts.
QString TFormDirSpec::directory() const {
    return DirectoryListBox1->directory();
}

void TFormDirSpec::setDirectory(const QString& directory) {
    DirectoryListBox1->setDirectory(directory);
}

// The same object is shown again and again, so the focus is put back on the directory list each
// time. exec() blocks until the dialog closes, and a close that did not go through accept() gives
// false.
bool TFormDirSpec::showModal() {
    DirectoryListBox1->setFocus();
    return exec() == QDialog::Accepted;
}

// A spontaneous Show comes from the window system, for example when a minimised window is
// restored, and is left out. Each event still goes on to QDialog, which has its own work to do
// when shown.
bool TFormDirSpec::event(QEvent* event) {
    // Showing loads the mask too: a desktop may show the chooser without activating it
    // (no window manager, focus-stealing rules), and the edit must not sit empty then.
    if (event->type() == QEvent::WindowActivate ||
        (event->type() == QEvent::Show && !event->spontaneous())) {
        qb::guarded(dialogs_, this, [this] { FormActivate(); });
    }
    return QDialog::event(event);
}

// Sees the label's events before the label does. A double click counts as OK and ends here; the
// rest takes the ordinary route.
bool TFormDirSpec::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PathLabel && event->type() == QEvent::MouseButtonDblClick) {
        qb::guarded(dialogs_, this, [this] { BitBtn1Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
