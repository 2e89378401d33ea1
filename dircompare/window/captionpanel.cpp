// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/captionpanel.h"

#include <QPainter>

#include <algorithm>

namespace qb::dircompare {

// Draws a raised panel whose caption is centred beside an optional child widget. The widget is
// placed first and captionRect() then derives the free area from its geometry; painting and the
// tooltip both measure the caption against that area. A resize therefore repeats the same order,
// placement and then tooltip.
TCaptionPanel::TCaptionPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TCaptionPanel::setCaption(const QString& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    updateToolTip();
    update();
}

void TCaptionPanel::setLeftWidget(QWidget* widget) {
    leftWidget_ = widget;
    if (widget != nullptr) {
        widget->setParent(this);
        // Changing a widget's parent hides it in Qt, so it has to be shown again.
        widget->show();
    }
    placeLeftWidget();
    update();
}

QRect TCaptionPanel::captionRect() const {
    QRect area = contentsRect().adjusted(4, 0, -4, 0);
    if (leftWidget_ != nullptr) {
        // The caption stays centred on the panel, clear of the button on both sides.
        const int inset = leftWidget_->geometry().right() + 1 - contentsRect().left();
        // right() is left + width - 1, hence the + 1 in the inset. With contents from x = 1, 198
        // wide, a 25 pixel button sits at 3 with right() 27: the inset is 27 and the caption keeps
        // 190 - 54 = 136 pixels.
        area.adjust(inset, 0, -inset, 0);
    }
    return area;
}

void TCaptionPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect area = captionRect();
    // Insetting both sides can drive the width of a narrow panel below zero.
    if (area.width() <= 0 || caption_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, shownCaption());
}

QString TCaptionPanel::shownCaption() const {
    return fontMetrics().elidedText(caption_, Qt::ElideMiddle, std::max(0, captionRect().width()));
}

void TCaptionPanel::updateToolTip() {
    setToolTip(!caption_.isEmpty() && shownCaption() != caption_ ? caption_ : QString());
}

void TCaptionPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeLeftWidget();
    updateToolTip();
}

void TCaptionPanel::placeLeftWidget() {
    if (leftWidget_ == nullptr) {
        return;
    }
    const QRect inside = contentsRect();
    const QSize size = leftWidget_->size();
    leftWidget_->move(inside.left() + 2, inside.top() + (inside.height() - size.height()) / 2);
}

} // namespace qb::dircompare
