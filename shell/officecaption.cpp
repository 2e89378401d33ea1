// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/officecaption.h"

#include <QLinearGradient>
#include <QPainter>

// Paints a caption strip in one pass: a left to right gradient, then three white texts one after
// another on a shared baseline. The texts and the colour are plain public fields read at each
// paint, so changing one shows only at the next repaint.
TMSOfficeCaption::TMSOfficeCaption(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // the strip is bare surface: it drags
}

QColor TMSOfficeCaption::fromWindowsColor(quint32 value) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
    // ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void TMSOfficeCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0.0, Color.darker(260));
    gradient.setColorAt(1.0, Color);
    painter.fillRect(rect(), gradient);

    QFont base = font();
    base.setPixelSize(11);
    QFont bold = base;
    bold.setBold(true);
    QFont boldItalic = bold;
    boldItalic.setItalic(true);

    painter.setPen(Qt::white);
    // Centres the bold font's height: in a strip 20 high with ascent 11 and descent 3 the baseline
    // is 14, and the text spans 3 to 17.
    const int baseline =
        (height() + QFontMetrics(bold).ascent() - QFontMetrics(bold).descent()) / 2;
    int x = 6;
    const auto draw = [&](const QFont& f, const QString& text) {
        painter.setFont(f);
        painter.drawText(x, baseline, text);
        // The blank is only measured, not drawn; it makes the gap before the next text.
        x += QFontMetrics(f).horizontalAdvance(text + QLatin1Char(' '));
    };
    draw(boldItalic, CompanyText);
    draw(bold, AppNameText);
    draw(base, CaptionText);
}
