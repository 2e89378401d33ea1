// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/launchericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace launcher_icons {
namespace {

// Paints the launcher's button pictures in code and hands each back as a QIcon. toolIcon passes a
// drawing callback to render, which prepares a transparent square pixmap and an antialiased
// painter, runs the callback and wraps the result. The callback goes to drawTool, which picks the
// picture by its Tool value and builds it from shared shapes (page, text rows, folder, arrow) and
// direct painter calls. All coordinates lie in the 64 by 64 square, with y growing downwards. The
// shapes leave their pen or brush set on the painter, so whatever is drawn next must set its own.
constexpr int side = 64; // drawn large, shown at 32

const QColor ink(40, 40, 60);
const QColor paper(252, 252, 244);
const QColor blue(40, 96, 200);
const QColor green(40, 150, 80);
const QColor red(200, 50, 50);
const QColor amber(232, 168, 40);

// The fold is taken from the width in both directions, so the cut corner is at 45 degrees: a page
// 36 wide loses about 10 units each way. The two lines after the outline draw the inner edges of
// the folded flap.
void sheet(QPainter& p, QRectF r) {
    QPainterPath path;
    const qreal fold = r.width() * 0.28;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(ink, 2.5));
    p.setBrush(paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Each row sits in the middle of its share of the height: 4 rows in a box 26 high from y 20 land
// at 23.25, 29.75, 36.25 and 42.75. Every second row ends 30% short, like the last line of a
// paragraph. A count of 0 draws nothing and never reaches the division.
void textLines(QPainter& p, QRectF r, int count, const QColor& colour) {
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + (i + 0.5) * r.height() / count;
        const qreal right = r.right() - (i % 2 == 1 ? r.width() * 0.3 : 0);
        p.drawLine(QPointF(r.left(), y), QPointF(right, y));
    }
}

// The tab takes the left 40% and slopes down to the body at half the width. Its offsets of 6 and
// 12 are fixed, so the rectangle must be clearly higher than 12, and its top 6 units stay empty.
void folder(QPainter& p, QRectF r, const QColor& colour) {
    p.setPen(QPen(ink, 2.5));
    p.setBrush(colour);
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 6);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 6);
    path.lineTo(r.left() + r.width() * 0.5, r.top() + 12);
    path.lineTo(r.right(), r.top() + 12);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // d is the direction at length 1 and n stands at right angles to it. From (10, 50) to (54,
    // 50), d is (1, 0) and n is (0, 1), so the head's strokes end at (45, 57) and (45, 43). The
    // lower bound of 1 avoids a division by zero when both points are the same.
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 9 + n * 7);
    p.drawLine(to, to - d * 9 - n * 7);
}

// Draws each tool's picture, one case a tool: long by nature.
// NOLINTNEXTLINE(readability-function-size)
void drawTool(QPainter& p, Tool tool) {
    switch (tool) {
    case Tool::Grep:
        sheet(p, QRectF(8, 4, 36, 48));
        textLines(p, QRectF(14, 20, 22, 26), 4, QColor(120, 120, 140));
        p.setPen(QPen(ink, 4));
        // The alpha of 200 lets the page's text rows show through the lens.
        p.setBrush(QColor(200, 225, 255, 200));
        p.drawEllipse(QPointF(38, 36), 12, 12);
        p.setPen(QPen(amber.darker(150), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(47, 45), QPointF(58, 56));
        break;
    case Tool::Touch: {
        p.setPen(QPen(ink, 3));
        p.setBrush(paper);
        p.drawEllipse(QPointF(32, 32), 26, 26);
        p.setPen(QPen(ink, 2));
        // The same upright mark is turned about the centre in steps of 30 degrees; h = 3 lands at
        // three o'clock. Without save and restore the moves and turns would add up from mark to
        // mark.
        for (int h = 0; h < 12; ++h) {
            p.save();
            p.translate(32, 32);
            p.rotate(h * 30);
            p.drawLine(QPointF(0, -22), QPointF(0, -18));
            p.restore();
        }
        p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 32), QPointF(32, 14));
        p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 32), QPointF(46, 40));
        break;
    }
    case Tool::Dfm2Txt:
        p.setPen(QPen(ink, 2.5));
        p.setBrush(QColor(210, 220, 240));
        p.drawRect(QRectF(4, 6, 30, 24));
        p.setBrush(blue);
        p.drawRect(QRectF(4, 6, 30, 6));
        sheet(p, QRectF(30, 26, 28, 34));
        textLines(p, QRectF(35, 38, 16, 18), 3, QColor(120, 120, 140));
        arrow(p, QPointF(10, 40), QPointF(22, 54), green);
        arrow(p, QPointF(46, 18), QPointF(56, 8), green);
        break;
    case Tool::Export: {
        p.setPen(QPen(ink, 2.5));
        p.setBrush(QColor(230, 240, 230));
        const QRectF table(4, 8, 34, 30);
        p.drawRect(table);
        p.setPen(QPen(ink, 1.5));
        // The table is 30 high, so lines at 10 and 20 below its top split it into three equal
        // rows.
        for (int i = 1; i < 3; ++i) {
            p.drawLine(QPointF(table.left(), table.top() + i * 10),
                       QPointF(table.right(), table.top() + i * 10));
        }
        p.drawLine(QPointF(table.left() + 14, table.top()),
                   QPointF(table.left() + 14, table.bottom()));
        sheet(p, QRectF(32, 24, 26, 34));
        textLines(p, QRectF(37, 36, 14, 18), 3, QColor(120, 120, 140));
        arrow(p, QPointF(12, 46), QPointF(26, 56), green);
        break;
    }
    case Tool::Ico2Bmp:
        p.setPen(QPen(ink, 2.5));
        p.setBrush(QColor(255, 240, 200));
        p.drawRect(QRectF(6, 6, 52, 46));
        p.setPen(Qt::NoPen);
        p.setBrush(amber);
        p.drawEllipse(QPointF(44, 18), 6, 6);
        p.setBrush(green);
        {
            // The block around the path ends its life before the next case label; C++ does not let
            // a switch jump past a live initialised variable.
            QPainterPath hill;
            hill.moveTo(8, 50);
            hill.lineTo(24, 26);
            hill.lineTo(36, 40);
            hill.lineTo(44, 32);
            hill.lineTo(56, 50);
            hill.closeSubpath();
            p.drawPath(hill);
        }
        break;
    case Tool::KillDll: {
        p.setPen(QPen(ink, 2.5));
        p.setBrush(QColor(190, 190, 205));
        // The teeth reach from 14 to 24 units out and are drawn first, so that the wheel of radius
        // 16 covers their inner ends.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(30, 30);
            p.rotate(i * 45);
            p.drawRect(QRectF(-4, -24, 8, 10));
            p.restore();
        }
        p.drawEllipse(QPointF(30, 30), 16, 16);
        p.setBrush(paper);
        p.drawEllipse(QPointF(30, 30), 6, 6);
        p.setPen(QPen(red, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(40, 40), QPointF(58, 58));
        p.drawLine(QPointF(58, 40), QPointF(40, 58));
        break;
    }
    case Tool::WMatch:
        folder(p, QRectF(2, 10, 28, 26), amber);
        folder(p, QRectF(34, 10, 28, 26), amber);
        arrow(p, QPointF(10, 50), QPointF(54, 50), blue);
        // The second arrow runs back over the first, which gives one line with a head at both
        // ends.
        arrow(p, QPointF(54, 50), QPointF(10, 50), blue);
        break;
    case Tool::Quit:
        p.setPen(QPen(ink, 2.5));
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(8, 6, 30, 52));
        p.setBrush(amber);
        p.drawEllipse(QPointF(32, 34), 2.5, 2.5);
        arrow(p, QPointF(30, 32), QPointF(58, 32), red);
        break;
    }
}

QIcon render(const std::function<void(QPainter&)>& draw) {
    // A QPixmap needs the GUI application object, so no icon can be made before that exists.
    QPixmap pixmap(side, side);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting has to be finished before the pixmap is passed on to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon toolIcon(Tool tool) {
    return render([tool](QPainter& p) { drawTool(p, tool); });
}

} // namespace launcher_icons
