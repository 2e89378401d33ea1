// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/explorerbutton.h"

#include <algorithm>

namespace qb {

// A flat tool button whose style follows its caption: an empty one leaves the icon alone, any
// other puts the text beside it. Captions must go through setCaption, since a plain setText does
// not choose the style again.
TExplorerButton::TExplorerButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    updateStyle();
}

TExplorerButton::TExplorerButton(const QIcon& icon, const QString& caption, const QString& hint,
                                 QWidget* parent)
    : TExplorerButton(parent) {
    setIcon(icon);
    setCaption(caption);
    setHint(hint);
}

void TExplorerButton::setCaption(const QString& caption) {
    setText(caption);
    updateStyle();
}

void TExplorerButton::setHint(const QString& hint) {
    hint_ = hint;
    setToolTip(hint);
    setStatusTip(hint);
}

void TExplorerButton::setButtonSize(int width, int height) {
    setFixedSize(width, height);
    // A 48 by 30 button gets an icon of 30 - 8 = 22; a 12 by 12 one would get 4 and is held at 8.
    const int side = std::max(8, std::min(width, height) - 8);
    setIconSize(QSize(side, side));
}

void TExplorerButton::updateStyle() {
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

} // namespace qb
