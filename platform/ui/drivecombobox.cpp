// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/drivecombobox.h"

#include "platform/core/errors.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/filepaths.h"
#include "platform/ui/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

namespace qb {

// Keeps a combo box of mounted file systems in step with a directory list. Each entry carries its
// mount point as item data, and lookups compare that data, not the visible text. A user's pick
// arrives through activated, which Qt emits for user interaction only, and moves the list. The
// list's changed() signal travels the other way and selects the mount point that holds its
// directory, under a signal blocker so that following the list emits nothing.
TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    updateDrives();
    showDriveOf(QDir::currentPath());
    connect(this, &QComboBox::activated, this, &TDriveComboBox::chooseFromUser);
}

QString TDriveComboBox::drive() const {
    return currentData().toString();
}

void TDriveComboBox::setDrive(const QString& root) {
    const QString path = absoluteCleanPath(root);
    int index = indexOfRoot(path);
    // A file system may have been mounted since the last reading, so the entries are read once
    // more before ENOENT is raised.
    if (index < 0) {
        updateDrives();
        index = indexOfRoot(path);
    }
    if (index < 0) {
        throw EInOutError::fromErrno(ENOENT);
    }
    // Compared before the list moves: the list's changed() runs showDriveOf, after which the index
    // may already match and the change would go unnoticed.
    const bool differs = index != currentIndex();
    if (dirList_) {
        dirList_->setDirectory(path);
    }
    setCurrentIndex(index);
    if (differs) {
        Q_EMIT changed();
    }
}

void TDriveComboBox::setDirList(TDirectoryListBox* dirList) {
    // Without this the former list would go on moving the box.
    if (dirList_) {
        disconnect(dirList_, nullptr, this, nullptr);
    }
    dirList_ = dirList;
    if (dirList_) {
        connect(dirList_, &TDirectoryListBox::changed, this,
                [this] { showDriveOf(dirList_->directory()); });
        showDriveOf(dirList_->directory());
    }
}

TDirectoryListBox* TDriveComboBox::dirList() const {
    return dirList_;
}

QStringList TDriveComboBox::mountedRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Containers bind-mount single files (/etc/hosts): those are no drives.
        if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() &&
            !roots.contains(root)) {
            roots.append(root);
        }
    }
    // "/" is taken out before sorting and put back in front, so it is there exactly once even if
    // the system did not report it.
    roots.removeAll(QStringLiteral("/"));
    std::sort(roots.begin(), roots.end(),
              [](const QString& a, const QString& b) { return toNative(a) < toNative(b); });
    roots.prepend(QStringLiteral("/"));
    return roots;
}

void TDriveComboBox::updateDrives() {
    // Read before clear(), since the choice lives in the item data. When its root is gone, entry
    // 0, which is "/", is chosen.
    const QString chosen = drive();
    const QSignalBlocker blocker(this);
    clear();
    const QIcon icon = icons::drive();
    for (const QString& root : mountedRoots()) {
        const QString name = QStorageInfo(root).name();
        addItem(icon, name.isEmpty() ? root : root + QStringLiteral(" [") + name + QLatin1Char(']'),
                root);
    }
    const int kept = indexOfRoot(chosen);
    setCurrentIndex(kept >= 0 ? kept : 0);
}

// Only the user's choice arrives here (activated), inside Qt's event handling: a failure is
// reported by signal and the box goes back to where the directory list is.
void TDriveComboBox::chooseFromUser(int index) {
    const QString root = itemData(index).toString();
    try {
        if (dirList_) {
            dirList_->setDirectory(root);
        }
        Q_EMIT changed();
    } catch (const Error& e) {
        // The box already shows the refused entry by now, so it is set back from the list's
        // directory.
        if (dirList_) {
            showDriveOf(dirList_->directory());
        }
        Q_EMIT failed(QString::fromUtf8(e.what()));
    }
}

// The deepest mount point that holds the directory.
void TDriveComboBox::showDriveOf(const QString& directory) {
    int best = 0;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        // The added "/" keeps "/mnt/a" from claiming "/mnt/ab". For "/home/data" with roots "/"
        // and "/home", both hold it and the longer one wins, 5 characters against 1.
        const bool holds = root == QLatin1String("/") || directory == root ||
                           directory.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(best);
}

int TDriveComboBox::indexOfRoot(const QString& root) const {
    return findData(root);
}

} // namespace qb
