// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp/window/pathlabel.h"

#include <QPainter>
#include <QStyle>

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize TPathLabel::minimumSizeHint() const {
    return {0, fontMetrics().height()};
}

QSize TPathLabel::sizeHint() const {
    return minimumSizeHint();
}

void TPathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideLeft, area.width());
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          shown, foregroundRole());
}
