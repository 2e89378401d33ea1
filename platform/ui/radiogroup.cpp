// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace qb {

// Builds a grid of radio buttons from a list of captions and hands them to an exclusive button
// group. A button's id in the group is its place in the list and in buttons_, so itemIndex(),
// setItemIndex() and button() all count alike. Clicks and program changes both pass through the
// group's idToggled signal, the one source of clicked().
TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : TRadioGroup(caption, items, 1, parent) {
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    const int columnCount = std::max(1, columns);
    // Rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, so item 3 lands in row 0,
    // column 1.
    const int rows = std::max(1, (static_cast<int>(items.size()) + columnCount - 1) / columnCount);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 5, 10, 7);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
        buttons_.push_back(button);
    }
    // Only the item that becomes chosen reports, not the one that lets go.
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            Q_EMIT clicked();
        }
    });
}

int TRadioGroup::itemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    if (QRadioButton* chosen = button(index)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group never lets the last checked button go; lift the rule for a moment.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        // This sends only an unchecked toggle, so clearing the choice does not emit clicked().
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

QRadioButton* TRadioGroup::button(int index) const {
    if (index < 0 || index >= itemCount()) {
        return nullptr;
    }
    return buttons_[static_cast<std::size_t>(index)];
}

} // namespace qb
