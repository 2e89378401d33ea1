// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/printercanvas.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

namespace qb {

// Runs a print job through one QPainter held open on a paged device, from the constructor to
// finish() or the destructor. Measuring and drawing both use the painter's current font, so
// setFont() must come before the measures that depend on it. Only finish() reports a failed end;
// the destructor drops that result.
EPrinterError::EPrinterError() : Error("Impression impossible") {
}

QFont qtFont(const TextFont& font) {
    QFont qt(QString::fromStdString(font.family));
    qt.setStyleHint(QFont::TypeWriter);
    // A size of zero or less keeps Qt's default size.
    if (font.pointSize > 0) {
        qt.setPointSizeF(font.pointSize);
    }
    qt.setBold(font.bold);
    qt.setItalic(font.italic);
    return qt;
}

PrinterCanvas::PrinterCanvas(QPagedPaintDevice& device) : device_(device) {
    if (!painter_.begin(&device_)) {
        throw EPrinterError();
    }
    painter_.setPen(Qt::black);
}

PrinterCanvas::~PrinterCanvas() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

void PrinterCanvas::finish() {
    // Once ended the painter is inactive, so a second call, or the destructor after it, does
    // nothing.
    if (painter_.isActive() && !painter_.end()) {
        throw EPrinterError();
    }
}

void PrinterCanvas::setFont(const TextFont& font) {
    painter_.setFont(qtFont(font));
}

int PrinterCanvas::textWidth(std::string_view text) const {
    return painter_.fontMetrics().horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int PrinterCanvas::averageCharWidth() const {
    return painter_.fontMetrics().averageCharWidth();
}

int PrinterCanvas::lineHeight() const {
    return painter_.fontMetrics().lineSpacing();
}

int PrinterCanvas::pageWidth() const {
    return device_.width();
}

int PrinterCanvas::pageHeight() const {
    return device_.height();
}

void PrinterCanvas::drawText(int x, int y, std::string_view text) {
    // Qt places text by its baseline; adding the ascent makes y the top of the line.
    painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PrinterCanvas::newPage() {
    if (!device_.newPage()) {
        throw EPrinterError();
    }
}

} // namespace qb
