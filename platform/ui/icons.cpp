// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/icons.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace qb::icons {

namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws on a 32 x 32 grid, scaled to whatever size Qt asks for.
class PaintedIconEngine final : public QIconEngine {
public:
    // The engine keeps the drawing routine and no pixels. pixmap() replays the routine for
    // whatever size is asked, so the routine must be repeatable and must not hold references that
    // end before the icon does.
    explicit PaintedIconEngine(Drawing drawing) : drawing_(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The rectangle is in logical units, the image in device pixels. At a ratio of 2, a 16 x
        // 16 rectangle is rendered at 32 x 32 and marked with that ratio, so it still covers 16 x
        // 16 but stays sharp. Without a device the ratio is taken as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    // The state is ignored, so an icon looks the same switched on or off.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // An empty size gives a null pixmap; a painter could not be opened on an image without
        // pixels.
        if (size.isEmpty()) {
            return {};
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined memory, so it must be cleared before a drawing that leaves
        // parts of it uncovered.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is faded or moved into the pixmap.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // The grid keeps its square shape and is centred in an oblong image. For 48 x 24 the
            // side is 24, the origin moves 12 to the right and the scale is 0.75. The translation
            // comes first, so it counts in pixels and not in grid units.
            const qreal side = std::min(size.width(), size.height());
            painter.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
            painter.scale(side / 32.0, side / 32.0);
            drawing_(painter);
        }
        // Only the disabled mode changes the picture; the others get the plain drawing.
        if (mode == QIcon::Disabled) {
            fade(image);
        }
        return QPixmap::fromImage(std::move(image));
    }

    // The copy has its own drawing routine, and the caller takes ownership of it.
    QIconEngine* clone() const override { return new PaintedIconEngine(drawing_); }

private:
    // Halves grey and alpha together. Because the pixels are premultiplied, this makes them half
    // as opaque without darkening their shade. Opaque red (200, 50, 50) has a grey value of 101
    // and becomes 50 with alpha 127; transparent pixels stay zero. With a format that is not
    // premultiplied, the colours would also turn darker.
    static void fade(QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            // The image has 32 bits per pixel, so a scan line can be read as an array of QRgb.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                const int alpha = qAlpha(p) / 2;
                const int grey = qGray(p) / 2;
                line[x] = qRgba(grey, grey, grey, alpha);
            }
        }
    }

    Drawing drawing_;
};

// The QIcon takes ownership of the engine, so nothing here deletes it.
QIcon make(Drawing drawing) {
    return QIcon(new PaintedIconEngine(std::move(drawing)));
}

// One palette for every icon, so that they look like a set.
const QColor outline(0x3c, 0x3c, 0x46);
const QColor folderYellow(0xf2, 0xc1, 0x4e);
const QColor folderShade(0xd9, 0x9f, 0x2b);
const QColor paper(0xfb, 0xfb, 0xf6);
const QColor blue(0x2f, 0x6f, 0xc9);
const QColor green(0x2e, 0x9a, 0x4c);
const QColor red(0xc8, 0x32, 0x32);
const QColor grey(0x9a, 0x9e, 0xa6);
const QColor lightGrey(0xd8, 0xdb, 0xe0);

// The width is in grid units and grows with the icon: 1.5 becomes 3 pixels in a 64 pixel icon.
// Round caps and joins keep line ends and corners soft.
QPen pen(const QColor& color, qreal width = 1.5) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The darker back goes first, because the front is painted over its lower part and leaves the tab
// and a strip at the top visible.
void drawFolder(QPainter& p, bool open) {
    p.setPen(pen(outline));
    QPainterPath back;
    back.moveTo(3, 9);
    back.lineTo(3, 26);
    back.lineTo(29, 26);
    back.lineTo(29, 10);
    back.lineTo(15, 10);
    back.lineTo(12, 7);
    back.lineTo(4, 7);
    back.closeSubpath();
    p.setBrush(folderShade);
    p.drawPath(back);
    QPainterPath front;
    // The open front leans: its upper edge runs from x 8 to 31 while its foot stays near the
    // back's. The closed front is upright and as wide as the back.
    if (open) {
        front.moveTo(3, 26);
        front.lineTo(8, 14);
        front.lineTo(31, 14);
        front.lineTo(27, 26);
    } else {
        front.moveTo(3, 26);
        front.lineTo(3, 13);
        front.lineTo(29, 13);
        front.lineTo(29, 26);
    }
    front.closeSubpath();
    p.setBrush(folderYellow);
    p.drawPath(front);
}

// Draws a sheet with its upper right corner turned down, sized from the rectangle. For the
// document icon's 18 x 26 sheet the fold is 5.4, so the corner is cut from (19.6, 3) to (25, 8.4).
void drawPage(QPainter& p, const QRectF& r) {
    const qreal fold = r.width() * 0.3;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(pen(outline));
    p.setBrush(paper);
    p.drawPath(page);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    p.setPen(pen(grey, 1.2));
    // The text lines begin below the fold and stop short of the lower edge, so their number
    // follows the height: five on the document icon, from y 11.4 to 25.4, but a single one on the
    // printer's 14 x 12 sheet.
    for (qreal y = r.top() + fold + 3; y < r.bottom() - 2; y += 3.5) {
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

// An arrow from `from` to `to` with a filled head.
void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width = 3.5) {
    // The two points must differ, as the length of this line is a divisor below.
    const QLineF line(from, to);
    // Painter coordinates grow downwards, so dy is negated to get a usual counter-clockwise angle,
    // and the sines below are negated to turn back. The head's rear corners lie 8 units from the
    // tip, pi / 7 to either side of the shaft. For (5, 16) to (27, 16) the angle is 0 and the
    // corners are about (19.8, 12.5) and (19.8, 19.5).
    const qreal angle = std::atan2(-line.dy(), line.dx());
    const qreal head = 8;
    const QPointF left = to - QPointF(std::cos(angle - std::numbers::pi / 7) * head,
                                      -std::sin(angle - std::numbers::pi / 7) * head);
    const QPointF right = to - QPointF(std::cos(angle + std::numbers::pi / 7) * head,
                                       -std::sin(angle + std::numbers::pi / 7) * head);
    p.setPen(pen(color, width));
    // The shaft stops 4.8 units before the tip, inside the head, which reaches back about 7.2.
    // Drawn to the end, its thick round cap would blunt the point.
    p.drawLine(from, to - (to - from) / line.length() * (head * 0.6));
    // A thin pen in the same colour keeps the head close to its computed size; the shaft's pen
    // would swell it.
    p.setPen(pen(color, 1));
    p.setBrush(color);
    p.drawPolygon(QPolygonF({to, left, right}));
}

void drawBox(QPainter& p, bool ticked) {
    p.setPen(pen(outline));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 3, 3);
    if (ticked) {
        p.setPen(pen(green, 3.5));
        p.drawPolyline(QPolygonF({QPointF(10, 16), QPointF(14.5, 21), QPointF(23, 10)}));
    }
}

} // namespace

QIcon folder() {
    return make([](QPainter& p) { drawFolder(p, false); });
}

QIcon folderOpen() {
    return make([](QPainter& p) { drawFolder(p, true); });
}

// The order of drawing matters: the small panel covers part of the folder's front, and the arrow
// lies on the panel.
QIcon folderLink() {
    return make([](QPainter& p) {
        drawFolder(p, false);
        p.setPen(pen(outline));
        p.setBrush(paper);
        p.drawRect(QRectF(15, 16, 12, 9));
        drawArrow(p, QPointF(17, 24), QPointF(25, 17.5), blue, 2);
    });
}

QIcon drive() {
    return make([](QPainter& p) {
        p.setPen(pen(outline));
        p.setBrush(lightGrey);
        p.drawRoundedRect(QRectF(3, 11, 26, 11), 2.5, 2.5);
        p.setBrush(grey);
        p.drawRect(QRectF(6, 15, 13, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(24.5, 16.5), 1.8, 1.8);
    });
}

QIcon document() {
    return make([](QPainter& p) { drawPage(p, QRectF(7, 3, 18, 26)); });
}

QIcon magnifier() {
    return make([](QPainter& p) {
        // The handle is drawn before the lens. It starts about 8.5 units from the lens centre,
        // within the radius of 9, so the lens hides its inner end and no gap shows.
        p.setPen(pen(outline, 5));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        p.setPen(pen(outline, 2.5));
        p.setBrush(QColor(0xd6, 0xe8, 0xfa));
        p.drawEllipse(QPointF(13, 13), 9, 9);
        p.setPen(pen(Qt::white, 1.8));
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock, hence
        // the factor 16. The highlight runs from 100 to 170 degrees, at the upper left of the
        // glass.
        p.drawArc(QRectF(7.5, 7.5, 11, 11), 100 * 16, 70 * 16);
    });
}

QIcon clock() {
    return make([](QPainter& p) {
        p.setPen(pen(outline, 2));
        p.setBrush(paper);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(pen(outline, 1.5));
        for (int h = 0; h < 12; ++h) {
            // Sine for x and minus cosine for y put mark 0 at the top and go clockwise. For h = 3
            // the angle is pi / 2 and the mark runs from (26.5, 16) to (28, 16).
            const qreal a = h * std::numbers::pi / 6;
            p.drawLine(QPointF(16 + std::sin(a) * 10.5, 16 - std::cos(a) * 10.5),
                       QPointF(16 + std::sin(a) * 12, 16 - std::cos(a) * 12));
        }
        p.setPen(pen(outline, 2.5));
        // The hands are fixed; the icon does not follow the time.
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.setPen(pen(red, 2));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
    });
}

QIcon arrowLeft() {
    return make([](QPainter& p) { drawArrow(p, QPointF(27, 16), QPointF(5, 16), blue); });
}

QIcon arrowRight() {
    return make([](QPainter& p) { drawArrow(p, QPointF(5, 16), QPointF(27, 16), blue); });
}

QIcon arrowUp() {
    return make([](QPainter& p) { drawArrow(p, QPointF(16, 27), QPointF(16, 5), blue); });
}

QIcon arrowDown() {
    return make([](QPainter& p) { drawArrow(p, QPointF(16, 5), QPointF(16, 27), blue); });
}

// The rows lie 10 units apart, while a head is only about 7 high, so the two arrows do not touch.
QIcon doubleArrowLeft() {
    return make([](QPainter& p) {
        drawArrow(p, QPointF(27, 11), QPointF(5, 11), blue);
        drawArrow(p, QPointF(27, 21), QPointF(5, 21), blue);
    });
}

QIcon doubleArrowRight() {
    return make([](QPainter& p) {
        drawArrow(p, QPointF(5, 11), QPointF(27, 11), blue);
        drawArrow(p, QPointF(5, 21), QPointF(27, 21), blue);
    });
}

QIcon gear() {
    return make([](QPainter& p) {
        QPainterPath wheel;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // Sixteen steps of 22.5 degrees go round the wheel, even ones at the teeth's radius 13
            // and odd ones at the gaps' radius 10.
            const qreal a = i * std::numbers::pi / teeth;
            const qreal r = (i % 2 == 0) ? 13 : 10;
            // Two points per step give teeth and gaps a flat edge. The offset of 0.17 must stay
            // below half a step, about 0.196, or neighbouring points would change order and the
            // outline would cross itself.
            for (const qreal da : {-0.17, 0.17}) {
                const QPointF pt(16 + std::cos(a + da) * r, 16 + std::sin(a + da) * r);
                // An empty path has no elements yet, so the very first point starts the outline
                // and the others extend it.
                if (wheel.elementCount() == 0) {
                    wheel.moveTo(pt);
                } else {
                    wheel.lineTo(pt);
                }
            }
        }
        wheel.closeSubpath();
        // The hub is part of the same path: under QPainterPath's default odd-even rule it becomes
        // a hole that shows the background, not a grey disc.
        wheel.addEllipse(QPointF(16, 16), 4, 4);
        p.setPen(pen(outline));
        p.setBrush(grey);
        p.drawPath(wheel);
    });
}

QIcon cross() {
    return make([](QPainter& p) {
        p.setPen(pen(red, 4.5));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
    });
}

QIcon check() {
    return make([](QPainter& p) {
        p.setPen(pen(green, 4.5));
        p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
    });
}

QIcon stop() {
    return make([](QPainter& p) {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees gives the octagon flat sides at the top, bottom, left and
            // right. The first corner is about (28, 21); without the offset a corner would point
            // straight up.
            const qreal a = std::numbers::pi / 8 + i * std::numbers::pi / 4;
            octagon << QPointF(16 + std::cos(a) * 13, 16 + std::sin(a) * 13);
        }
        p.setPen(pen(outline));
        p.setBrush(red);
        p.drawPolygon(octagon);
        p.setPen(pen(Qt::white, 3));
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
    });
}

QIcon exit() {
    return make([](QPainter& p) {
        p.setPen(pen(outline));
        p.setBrush(QColor(0xa8, 0x74, 0x4a));
        p.drawRect(QRectF(5, 4, 14, 24));
        p.setBrush(outline);
        p.drawEllipse(QPointF(16, 17), 1.2, 1.2);
        // The arrow comes last, since it starts on the door and leaves it to the right.
        drawArrow(p, QPointF(14, 16), QPointF(29, 16), green, 3);
    });
}

QIcon copy() {
    return make([](QPainter& p) {
        drawPage(p, QRectF(4, 3, 15, 20));
        // The second sheet is drawn over the lower right part of the first, which makes it the one
        // in front.
        drawPage(p, QRectF(13, 9, 15, 20));
    });
}

QIcon move() {
    return make([](QPainter& p) {
        drawPage(p, QRectF(3, 3, 15, 20));
        drawArrow(p, QPointF(12, 23), QPointF(29, 23), blue, 3);
    });
}

QIcon trash() {
    return make([](QPainter& p) {
        p.setPen(pen(outline));
        p.setBrush(lightGrey);
        QPainterPath bin;
        bin.moveTo(8, 9);
        bin.lineTo(10, 28);
        bin.lineTo(22, 28);
        bin.lineTo(24, 9);
        bin.closeSubpath();
        p.drawPath(bin);
        p.drawRoundedRect(QRectF(5, 6, 22, 3), 1, 1);
        p.drawLine(QPointF(13, 6), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(18, 3.5));
        p.drawLine(QPointF(18, 3.5), QPointF(19, 6));
        p.setPen(pen(grey, 1.5));
        for (const qreal x : {13.0, 16.0, 19.0}) {
            p.drawLine(QPointF(x, 12), QPointF(x, 25));
        }
    });
}

QIcon swap() {
    return make([](QPainter& p) {
        drawArrow(p, QPointF(5, 11), QPointF(27, 11), blue, 3);
        drawArrow(p, QPointF(27, 21), QPointF(5, 21), green, 3);
    });
}

QIcon markAll() {
    return make([](QPainter& p) { drawBox(p, true); });
}

QIcon unmarkAll() {
    return make([](QPainter& p) { drawBox(p, false); });
}

// Painted from back to front: the body hides the foot of the upper sheet, and the lower sheet then
// covers the front of the body and hangs out below it.
QIcon printer() {
    return make([](QPainter& p) {
        drawPage(p, QRectF(9, 3, 14, 12));
        p.setPen(pen(outline));
        p.setBrush(lightGrey);
        p.drawRoundedRect(QRectF(3, 13, 26, 11), 2, 2);
        p.setBrush(paper);
        p.drawRect(QRectF(9, 20, 14, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(25, 16.5), 1.3, 1.3);
    });
}

QIcon database() {
    return make([](QPainter& p) {
        p.setPen(pen(outline));
        QPainterPath body;
        body.moveTo(6, 9);
        body.lineTo(6, 24);
        // arcTo takes whole degrees, unlike drawArc below. From 180, a span of 180 runs from (6,
        // 24) through the lowest point to (26, 24), so it joins the side drawn before it without a
        // step.
        body.arcTo(QRectF(6, 20.5, 20, 7), 180, 180);
        body.lineTo(26, 9);
        body.closeSubpath();
        p.setBrush(QColor(0x8f, 0xb7, 0xe8));
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 11.5, 20, 7), 180 * 16, 180 * 16);
        p.drawArc(QRectF(6, 16, 20, 7), 180 * 16, 180 * 16);
        p.setBrush(QColor(0xc4, 0xda, 0xf5));
        // The lid is drawn last. Its centre is at y 9, where the body's sides end, so it hides the
        // straight upper edge of the body.
        p.drawEllipse(QRectF(6, 5.5, 20, 7));
    });
}

QIcon convert() {
    return make([](QPainter& p) {
        drawPage(p, QRectF(2, 3, 12, 17));
        drawPage(p, QRectF(18, 12, 12, 17));
        drawArrow(p, QPointF(11, 25), QPointF(17, 25), blue, 2);
        drawArrow(p, QPointF(20, 7), QPointF(14, 7), green, 2);
    });
}

QIcon picture() {
    return make([](QPainter& p) {
        p.setPen(pen(outline));
        p.setBrush(QColor(0xcf, 0xe6, 0xf7));
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(folderYellow);
        p.drawEllipse(QPointF(22, 12), 3, 3);
        // Without an outline the two overlapping hills merge into one green shape. Both stand at y
        // 25, just inside the frame's lower edge at 26.
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(4, 25), QPointF(12, 14), QPointF(19, 25)}));
        p.drawPolygon(QPolygonF({QPointF(14, 25), QPointF(21, 18), QPointF(28, 25)}));
    });
}

QIcon plug() {
    return make([](QPainter& p) {
        p.setPen(pen(outline, 2.5));
        p.drawLine(QPointF(12, 4), QPointF(12, 11));
        p.drawLine(QPointF(20, 4), QPointF(20, 11));
        p.setPen(pen(outline));
        p.setBrush(grey);
        p.drawRoundedRect(QRectF(7, 11, 18, 10), 2, 2);
        p.setPen(pen(outline, 2.5));
        p.drawLine(QPointF(16, 21), QPointF(16, 29));
        // The red cross is drawn last and apart from the plug, at the lower right beside its
        // cable.
        p.setPen(pen(red, 2.5));
        p.drawLine(QPointF(22, 23), QPointF(29, 30));
        p.drawLine(QPointF(29, 23), QPointF(22, 30));
    });
}

QIcon compare() {
    return make([](QPainter& p) {
        drawPage(p, QRectF(2, 4, 12, 24));
        drawPage(p, QRectF(18, 4, 12, 24));
        p.setPen(pen(blue, 2));
        // The line bridges exactly the gap between the sheets, from x 14 to 18.
        p.drawLine(QPointF(14, 16), QPointF(18, 16));
    });
}

QIcon play() {
    return make([](QPainter& p) {
        p.setPen(pen(outline));
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(27, 16), QPointF(8, 27)}));
    });
}

// Builds new icons on each call, in the order of the header. The list is kept by hand, so an icon
// added to the header appears here only once it is entered too.
std::vector<QIcon> all() {
    return {folder(),
            folderOpen(),
            folderLink(),
            drive(),
            document(),
            magnifier(),
            clock(),
            arrowLeft(),
            arrowRight(),
            arrowUp(),
            arrowDown(),
            doubleArrowLeft(),
            doubleArrowRight(),
            gear(),
            cross(),
            check(),
            stop(),
            exit(),
            copy(),
            move(),
            trash(),
            swap(),
            markAll(),
            unmarkAll(),
            printer(),
            database(),
            convert(),
            picture(),
            plug(),
            compare(),
            play()};
}

} // namespace qb::icons
