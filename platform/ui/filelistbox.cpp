// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/filelistbox.h"

#include "platform/core/dosmask.h"
#include "platform/core/errors.h"
#include "platform/core/filesearch.h"
#include "platform/ui/filepaths.h"

#include <QDir>
#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace qb {

// Lists the files of one directory that pass a mask list. Directory, mask and file type are shared
// state: each setter stores its value and calls readEntries, which searches, filters, sorts and
// refills the list, then emits changed() once. The linked edit is brought up to date after each
// reading and on each change of selection or current entry.
TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // long directories stay quick to show
    directory_ = absoluteCleanPath(QDir::currentPath());
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        showInEdit();
        Q_EMIT changed();
    });
    connect(this, &QListWidget::currentItemChanged, this, [this] { showInEdit(); });
    readEntries();
}

void TFileListBox::setDirectory(const QString& directory) {
    const QString path = absoluteCleanPath(directory);
    // Checked before anything is stored, so a throw leaves the old directory and entries in place.
    requireDirectory(path);
    directory_ = path;
    readEntries();
}

void TFileListBox::setMask(const QString& mask) {
    mask_ = mask;
    readEntries();
}

void TFileListBox::setFileType(std::uint8_t attributes) {
    fileType_ = attributes;
    readEntries();
}

bool TFileListBox::multiSelect() const {
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TFileListBox::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

QString TFileListBox::fileName() const {
    const QListWidgetItem* item = currentItem();
    // In single selection an entry can stay current after it was deselected; it then does not
    // count as chosen.
    if (!item || (!multiSelect() && !item->isSelected())) {
        return {};
    }
    return joinDirectory(directory_, item->text());
}

void TFileListBox::Update() {
    readEntries();
}

void TFileListBox::setFileEdit(QLineEdit* edit) {
    fileEdit_ = edit;
    showInEdit();
}

QLineEdit* TFileListBox::fileEdit() const {
    return fileEdit_;
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    Q_EMIT dblClicked();
}

void TFileListBox::readEntries() {
    std::vector<std::string> names;
    try {
        const std::string maskList = mask_.toStdString();
        // The search takes every name with "*" because the mask list may hold several masks; those
        // are applied to each name here.
        for (const FoundFile& found : findFiles(toNative(directory_), "*", fileType_)) {
            if (matchesMaskList(found.name, maskList)) {
                names.push_back(found.name);
            }
        }
    } catch (const EInOutError&) {
        // A directory that cannot be read (or vanished since it was chosen) lists nothing.
        names.clear();
    }
    // Sorted while still native strings, which gives byte order: "README" comes before "readme".
    std::sort(names.begin(), names.end());

    {
        // Clearing and refilling would send selection signals for passing states; listeners get
        // the single changed() below instead.
        const QSignalBlocker blocker(this);
        clear();
        QStringList shown;
        shown.reserve(static_cast<qsizetype>(names.size()));
        for (const std::string& name : names) {
            shown.append(fromNative(name));
        }
        addItems(shown);
        setCurrentItem(nullptr);
    }
    showInEdit();
    Q_EMIT changed();
}

void TFileListBox::showInEdit() {
    if (!fileEdit_) {
        return;
    }
    const QListWidgetItem* item = currentItem();
    // A current entry that is not selected shows the mask, as an empty selection does.
    fileEdit_->setText(item && item->isSelected() ? item->text() : mask_);
}

} // namespace qb
