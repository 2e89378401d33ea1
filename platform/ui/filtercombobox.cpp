// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/filtercombobox.h"

#include "platform/ui/filelistbox.h"

namespace qb {

// Splits a filter into entries whose order matches the box's rows, so the current index finds the
// mask. Both a rebuilt filter and a new choice end in apply, which hands the mask to the linked
// file list before emitting changed().
TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {
    setFilter(QStringLiteral("Tous les fichiers (*.*)|*.*"));
    connect(this, &QComboBox::currentIndexChanged, this, &TFilterComboBox::apply);
}

void TFilterComboBox::setFilter(const QString& filter) {
    // A null filter_ means none was set yet; a null argument is stored as an empty string, so
    // repeating it is recognised as no change.
    if (!filter_.isNull() && filter.compare(filter_, Qt::CaseInsensitive) == 0) {
        return;
    }
    filter_ = filter.isNull() ? QStringLiteral("") : filter;
    entries_ = parseFilter(filter_);
    {
        // Keeps the rebuild from running apply for passing indexes; it runs once below.
        const QSignalBlocker blocker(this);
        clear();
        for (const FilterEntry& entry : entries_) {
            addItem(entry.description);
        }
        setCurrentIndex(entries_.empty() ? -1 : 0);
    }
    apply();
}

QString TFilterComboBox::mask() const {
    const int index = currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        return QStringLiteral("*.*");
    }
    return entries_[static_cast<std::size_t>(index)].mask;
}

void TFilterComboBox::setFileList(TFileListBox* fileList) {
    fileList_ = fileList;
    if (fileList_) {
        fileList_->setMask(mask());
    }
}

TFileListBox* TFilterComboBox::fileList() const {
    return fileList_;
}

void TFilterComboBox::apply() {
    if (fileList_) {
        fileList_->setMask(mask());
    }
    Q_EMIT changed();
}

} // namespace qb
