// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

// The class library's radio group: a captioned frame of radio buttons laid out in columns
// (filled top to bottom, then left to right), one item chosen at a time, read and set by
// its index.
namespace qb {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    TRadioGroup(const QString& caption, const QStringList& items, int columns,
                QWidget* parent = nullptr);

    // The chosen item, -1 when none is.
    int itemIndex() const;
    // Chooses that item; an index outside the items chooses none. Emits clicked() when the
    // choice changes, as a click on the item would.
    void setItemIndex(int index);

    int itemCount() const { return static_cast<int>(buttons_.size()); }
    // The item's radio button, for a test or a click; null outside the items.
    QRadioButton* button(int index) const;

Q_SIGNALS:
    // Another item was chosen, by the user or by setItemIndex.
    void clicked();

private:
    QButtonGroup* group_ = nullptr;
    std::vector<QRadioButton*> buttons_;
};

} // namespace qb
