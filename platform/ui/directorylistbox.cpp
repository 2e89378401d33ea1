// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/directorylistbox.h"

#include "platform/core/errors.h"
#include "platform/core/filesearch.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filepaths.h"
#include "platform/ui/icons.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

namespace qb {

namespace {

// Shows the path from the root down to the current directory as an indented list, followed by its
// subdirectories. Each row carries its full path and its depth in these two roles: the delegate
// reads the depth to indent, and enter() reads the path to move. A double click or Return goes
// through enter() to setDirectory(), which changes the process's working directory, rebuilds the
// rows, and then updates the linked label and file list before it reports the change.
constexpr int pathRole = Qt::UserRole;
constexpr int levelRole = Qt::UserRole + 1;
constexpr int indentStep = 10; // pixels per level of the tree

// Indents each entry by its depth, which QListWidget has no notion of.
class IndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        // Only the left edge moves, so icon and text shift together: a row at level 2 starts 20
        // pixels further in.
        shifted.rect.adjust(indentOf(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Adds the same indent to the width, so the view reckons with the room a deep row really
        // takes.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indentOf(index), 0);
    }

private:
    static int indentOf(const QModelIndex& index) {
        return index.data(levelRole).toInt() * indentStep;
    }
};

QListWidgetItem* makeItem(const QString& text, const QString& path, int level, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, text);
    // The full path has to travel with the row, because the text of a row is just the last part of
    // it.
    item->setData(pathRole, path);
    item->setData(levelRole, level);
    item->setToolTip(path);
    return item;
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new IndentDelegate(this));
    // Starts from the directory the process is already in, so no chdir is needed and no signal is
    // sent.
    directory_ = absoluteCleanPath(QDir::currentPath());
    readEntries();
}

void TDirectoryListBox::setDirectory(const QString& directory) {
    const QString path = absoluteCleanPath(directory);
    requireDirectory(path);
    // Comes before any member changes: if the directory cannot be entered, the list, the label and
    // the file list still agree on the old one. The working directory belongs to the whole
    // process, so relative paths used elsewhere follow it as well.
    if (::chdir(toNative(path).c_str()) != 0) {
        throw EInOutError::fromErrno(errno);
    }
    // Must be compared before the assignment below. Setting the same directory again still
    // refreshes everything but sends no signal.
    const bool differs = path != directory_;
    directory_ = path;
    readEntries();
    if (dirLabel_) {
        dirLabel_->setText(directory_);
    }
    if (fileList_) {
        fileList_->setDirectory(directory_);
    }
    if (differs) {
        // Sent last, so a receiver finds the rows, the label and the file list already on the new
        // directory.
        Q_EMIT changed();
    }
}

void TDirectoryListBox::Update() {
    readEntries();
}

QString TDirectoryListBox::itemPath(int row) const {
    const QListWidgetItem* it = item(row);
    // A row out of range gives an empty path, as item() returns null for it.
    return it ? it->data(pathRole).toString() : QString();
}

void TDirectoryListBox::setDirLabel(QLabel* label) {
    dirLabel_ = label;
    if (dirLabel_) {
        dirLabel_->setText(directory_);
    }
}

QLabel* TDirectoryListBox::dirLabel() const {
    return dirLabel_;
}

TFileListBox* TDirectoryListBox::fileList() const {
    return fileList_;
}

void TDirectoryListBox::setFileList(TFileListBox* fileList) {
    fileList_ = fileList;
    if (fileList_) {
        // Brings a newly linked file list to the current directory at once, without waiting for
        // the next move; null just removes the link.
        fileList_->setDirectory(directory_);
    }
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // A double click below the last row finds no item, which enter() ignores.
        enter(itemAt(event->position().toPoint()));
    }
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter(currentItem());
        event->accept();
        // Return stops here and does not reach the base class; other keys keep their usual list
        // behaviour.
        return;
    }
    QListWidget::keyPressEvent(event);
}

// Called from Qt's event handlers: a failure must not leave them.
void TDirectoryListBox::enter(const QListWidgetItem* item) {
    if (!item) {
        return;
    }
    // A copy of the path is needed, since setDirectory() rebuilds the list and clear() deletes the
    // item it came from.
    const QString path = item->data(pathRole).toString();
    try {
        setDirectory(path);
    } catch (const Error& e) {
        // Reads the rows again so that a subdirectory deleted since the last reading drops out of
        // the list.
        readEntries();
        Q_EMIT failed(QString::fromUtf8(e.what()));
    }
}

void TDirectoryListBox::readEntries() {
    struct Subdirectory {
        std::string name;
        bool isLink;
    };
    std::vector<Subdirectory> subdirectories;
    try {
        for (const FoundFile& found : findFiles(toNative(directory_), "*", faDirectory)) {
            // Skips every name that starts with a dot, which removes "." and ".." along with
            // hidden directories.
            if ((found.attributes & faDirectory) && !found.name.starts_with('.')) {
                subdirectories.push_back({found.name, found.isSymlink});
            }
        }
    } catch (const EInOutError&) {
        subdirectories.clear(); // unreadable: the path alone is shown
    }
    // Compares the names byte by byte, so capitals come before small letters: "Zeta" stands before
    // "alpha".
    std::sort(subdirectories.begin(), subdirectories.end(),
              [](const Subdirectory& a, const Subdirectory& b) { return a.name < b.name; });

    // Keeps this widget's signals quiet while rows are removed and the current one is set;
    // otherwise listeners would see selection changes nobody made. It ends with this method, so
    // the later changed() gets through.
    const QSignalBlocker blocker(this);
    clear();
    const QIcon open = icons::folderOpen();
    addItem(makeItem(QStringLiteral("/"), QStringLiteral("/"), 0, open));
    const QStringList parts = directory_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // For "/home/u" this gives the rows "/home" at level 1 and "/home/u" at level 2, and the
        // subdirectories then stand at level 3.
        walked += QLatin1Char('/') + parts.at(i);
        addItem(makeItem(parts.at(i), walked, static_cast<int>(i + 1), open));
    }
    // Has to be taken before the subdirectories are added, while the last row is still the
    // directory itself. For "/" there are no parts and the root row is the current one.
    QListWidgetItem* current = item(count() - 1);

    const int level = static_cast<int>(parts.size() + 1);
    const QIcon closed = icons::folder();
    const QIcon linked = icons::folderLink();
    for (const Subdirectory& sub : subdirectories) {
        const QString name = fromNative(sub.name);
        addItem(
            makeItem(name, joinDirectory(directory_, name), level, sub.isLink ? linked : closed));
    }
    setCurrentItem(current);
    scrollToItem(current);
}

} // namespace qb
