// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/dialogfilter.h"

#include <QComboBox>
#include <QPointer>
#include <QString>

#include <vector>

// The class library's filter box: a filter "Description|mask|Description|mask" shown as its
// descriptions; the chosen entry's mask goes to the linked file list.
namespace qb {

class TFileListBox;

class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    // Starts with the filter "Tous les fichiers (*.*)|*.*".
    explicit TFilterComboBox(QWidget* parent = nullptr);

    QString filter() const { return filter_; }

    // A filter that differs from the current one (case aside) rebuilds the box, chooses its
    // first entry, hands its mask to the file list and emits changed(); the same filter
    // again changes nothing. A malformed filter is taken as parseFilter reads it: a trailing
    // description without a mask, or an empty mask, stands for "*.*"; an empty filter leaves
    // the box empty.
    void setFilter(const QString& filter);

    // The chosen entry's mask; "*.*" when the box is empty.
    QString mask() const;

    // The file list whose mask follows the choice; may be null. It takes the mask at once.
    void setFileList(TFileListBox* fileList);
    TFileListBox* fileList() const;

Q_SIGNALS:
    // Another entry was chosen (by the user or by the program), or the filter was rebuilt.
    void changed();

private:
    void apply();

    QString filter_;
    std::vector<FilterEntry> entries_;
    QPointer<TFileListBox> fileList_;
};

} // namespace qb
