// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconconv/window/fIco2Bmp.h"

#include "iconconv/bmpwriter.h"
#include "iconconv/icondrawing.h"
#include "iconconv/iconreader.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/drivecombobox.h"
#include "platform/ui/filecontrolfailures.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filepaths.h"
#include "platform/ui/filtercombobox.h"
#include "platform/ui/fixedsize.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/icons.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs the window that previews an icon and converts it to a bitmap. Selecting a file reads it
// into icon_, which feeds both the preview and the conversion, so converting uses the image as it
// was read at selection. The list, directory, drive and filter controls are linked to each other,
// and the handlers run through guarded connections that report errors in dialogs_. Each activation
// of the window sets the caption and filter again, and the mask if it differs. The convert button
// is enabled once the selected icon has been read without error.
const QString activeMask = QStringLiteral("*.ICO");
const QString activeFilter = QStringLiteral("Icones (*.ICO) |*.ICO");

} // namespace

// Lays the window's controls out, one statement a control: long by nature.
// NOLINTNEXTLINE(readability-function-size)
TFormIco2Bmp::TFormIco2Bmp(qb::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormIco2Bmp"));
    setWindowTitle(QStringLiteral("Ico -> Bmp"));
    qb::placeOnShow(this, qb::Placement::centredOnOwner());
    qb::makeToolTitleBar(this);

    FileListBox1 = new qb::TFileListBox(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    // Differs from activeMask in case alone, so the first activation sees a change and sets the
    // mask.
    FileListBox1->setMask(QStringLiteral("*.ico"));
    LabelFiles = new QLabel(QStringLiteral("&Fichiers :"), this);
    LabelFiles->setBuddy(FileListBox1);

    DirectoryListBox1 = new qb::TDirectoryListBox(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    LabelDirectories = new QLabel(QStringLiteral("&Répertoires :"), this);
    LabelDirectories->setBuddy(DirectoryListBox1);
    LabelPath = new QLabel(this);
    LabelPath->setTextFormat(Qt::PlainText);
    LabelPath->setMinimumWidth(10); // a long path is cut, it never widens the window
    LabelPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The directory list drives the path label and the file list, and the drive box below drives
    // the directory list.
    DirectoryListBox1->setDirLabel(LabelPath);
    DirectoryListBox1->setFileList(FileListBox1);

    DriveComboBox1 = new qb::TDriveComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setDirList(DirectoryListBox1);
    LabelDrives = new QLabel(QStringLiteral("&Lecteurs :"), this);
    LabelDrives->setBuddy(DriveComboBox1);

    FilterComboBox1 = new qb::TFilterComboBox(this);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    // Set before the handlers are connected below, so the caption is not touched by
    // FilterComboBox1Change yet.
    FilterComboBox1->setFilter(QStringLiteral("Fichiers icones (*.ico)|*.ico"));
    FilterComboBox1->setFileList(FileListBox1);
    LabelFilter = new QLabel(QStringLiteral("&Type :"), this);
    LabelFilter->setBuddy(FilterComboBox1);

    LabelPreview = new QLabel(QStringLiteral("Aperçu :"), this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(qb::iconconv::standardIconSize, qb::iconconv::standardIconSize);
    auto* imageFrame = new QFrame(this);
    imageFrame->setFrameShape(QFrame::Panel);
    imageFrame->setFrameShadow(QFrame::Sunken);
    auto* imageBox = new QHBoxLayout(imageFrame);
    imageBox->setContentsMargins(6, 6, 6, 6);
    imageBox->addWidget(Image1);
    // The size hint counts the margins and Image1, so it is taken once both are in the layout.
    imageFrame->setFixedSize(imageFrame->sizeHint());

    pbConvert = new QPushButton(qb::icons::convert(), QStringLiteral("ICO -> BMP"), this);
    pbConvert->setObjectName(QStringLiteral("pbConvert"));
    pbConvert->setEnabled(false);
    pbExit = new QPushButton(qb::icons::exit(), QStringLiteral("&Fermer"), this);
    pbExit->setObjectName(QStringLiteral("pbExit"));
    for (QPushButton* button : {pbConvert, pbExit}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a list could
        // then press one.
        button->setAutoDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->addWidget(LabelFiles, 0, 0);
    // Spans two rows, to stand beside both the path label and the directory list.
    grid->addWidget(FileListBox1, 1, 0, 2, 1);
    grid->addWidget(LabelDirectories, 0, 1);
    grid->addWidget(LabelPath, 1, 1);
    grid->addWidget(DirectoryListBox1, 2, 1);
    grid->addWidget(LabelFilter, 3, 0);
    grid->addWidget(FilterComboBox1, 4, 0);
    grid->addWidget(LabelDrives, 3, 1);
    grid->addWidget(DriveComboBox1, 4, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnMinimumWidth(0, 170);
    grid->setColumnMinimumWidth(1, 190);

    auto* side = new QVBoxLayout;
    side->addWidget(LabelPreview);
    side->addWidget(imageFrame, 0, Qt::AlignHCenter);
    side->addSpacing(12);
    side->addWidget(pbConvert);
    side->addStretch(1);
    side->addWidget(pbExit);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(10, 10, 10, 10);
    columns->setSpacing(14);
    columns->addLayout(grid, 1);
    columns->addLayout(side);

    qb::connectGuarded(FileListBox1, &qb::TFileListBox::changed, dialogs_, this,
                       [this] { FileListBox1Click(); });
    qb::connectGuarded(FilterComboBox1, &qb::TFilterComboBox::changed, dialogs_, this,
                       [this] { FilterComboBox1Change(); });
    qb::connectGuarded(pbConvert, &QPushButton::clicked, dialogs_, this,
                       [this] { pbConvertClick(); });
    qb::connectGuarded(pbExit, &QPushButton::clicked, dialogs_, this, [this] { pbExitClick(); });
    qb::showFileControlFailures(dialogs_, this, DirectoryListBox1, DriveComboBox1);

    resize(560, 330);
    qb::makeFixedSize(this);
}

void TFormIco2Bmp::FormActivate() {
    // Has to come before setFilter: a changed filter runs FilterComboBox1Change, which puts
    // ICO->BMP over this text. That happens on the first activation; later ones find the filter in
    // place and keep ICO -> BMP.
    pbConvert->setText(QStringLiteral("ICO -> BMP"));
    // Setting the mask reads the list anew and loses the selection: only a real change
    // does, so a reopened window keeps the file the user left selected.
    if (FileListBox1->mask() != activeMask) {
        FileListBox1->setMask(activeMask);
    }
    FilterComboBox1->setFilter(activeFilter);
}

void TFormIco2Bmp::FileListBox1Click() {
    const QString iconName = FileListBox1->fileName();
    // Reading the list anew leaves nothing selected: no name to convert to any more.
    pbConvert->setEnabled(false);
    if (iconName.isEmpty()) {
        return;
    }
    // A failed load leaves an empty preview and nothing to convert.
    icon_.reset();
    Image1->setPixmap(QPixmap());
    // Raises an error for a file that cannot be opened, read or decoded; the guarded connection
    // shows it, and the two lines below are skipped.
    icon_ = qb::iconconv::readIconFile(qb::toNative(iconName), &png_);
    showPreview();
    pbConvert->setEnabled(true);
}

void TFormIco2Bmp::pbConvertClick() {
    const QString iconName = FileListBox1->fileName();
    // icon_ can outlast the selection, since FileListBox1Click returns on an empty name before
    // resetting it; hence both are tested.
    if (iconName.isEmpty() || !icon_) {
        return;
    }
    const std::string iconPath = qb::toNative(iconName);
    const std::string output = qb::iconconv::bitmapNameFor(iconPath);
    // The last argument names the icon as the file read, so the writer refuses an output that
    // leads back to it through a link.
    qb::iconconv::writeBitmapFile(output, qb::iconconv::drawOnWhite(*icon_),
                                  qb::inputFileAt(iconPath));
}

void TFormIco2Bmp::FilterComboBox1Change() {
    if (FilterComboBox1->currentIndex() == 0) {
        pbConvert->setText(QStringLiteral("ICO->BMP"));
    }
}

void TFormIco2Bmp::pbExitClick() {
    close();
}

bool TFormIco2Bmp::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Guarded because an exception must not escape into Qt's event loop. The base class still
        // gets the event afterwards.
        qb::guarded(dialogs_, this, [this] { FormActivate(); });
    }
    return QDialog::event(event);
}

// Needs icon_ to be set; FileListBox1Click calls it right after a successful read.
void TFormIco2Bmp::showPreview() {
    const int side = qb::iconconv::standardIconSize;
    const std::vector<std::uint32_t> pixels = qb::iconconv::previewPixels(*icon_, side, side);
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), side, side,
                       side * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_ARGB32);
    // The QImage above only points into pixels, which dies on return; copy() gives the pixmap data
    // of its own.
    Image1->setPixmap(QPixmap::fromImage(image.copy()));
}
