/*
 * Builds a captioned frame of radio buttons and treats them as one choice known by its index. The
 * constructor gives each button its position in the list as its id in an exclusive QButtonGroup,
 * which holds the current choice; buttons_ serves to reach a button by that same index. A button
 * switched on, by the user or through setItemIndex, comes back from the group as one clicked()
 * signal.
 */
#include "tableexport/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace qb::tableexport {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    const int columnCount = std::max(1, columns);
    // Rounds up so that a last, partly filled column has room: 5 items in 2 columns give (5 + 1) /
    // 2 = 3 rows. Item 3 then lands at row 3 % 3 = 0, column 3 / 3 = 1. Without items this is 0,
    // but the loop that divides by it does not run.
    const int rows = (static_cast<int>(items.size()) + columnCount - 1) / columnCount;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
        buttons_.push_back(button);
    }
    // A change toggles two buttons, the old one off and the new one on; reacting to the second
    // alone gives one signal.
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
    if (index < 0 || index >= count()) {
        if (QAbstractButton* checked = group_->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so the rule is
            // lifted for that one step.
            group_->setExclusive(false);
            checked->setChecked(false);
            group_->setExclusive(true);
        }
        return;
    }
    buttons_[static_cast<std::size_t>(index)]->setChecked(true);
}

QRadioButton* TRadioGroup::button(int index) const {
    return index >= 0 && index < count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace qb::tableexport
