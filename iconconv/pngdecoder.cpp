// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconconv/pngdecoder.h"

#include "iconconv/iconreader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace qb::iconconv {

IconImage QtPngDecoder::decode(std::string_view png) const {
    QByteArray data = QByteArray::fromRawData(png.data(), static_cast<qsizetype>(png.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The header's size is checked before anything is allocated for the pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxIconSide || size.height() > maxIconSide) {
        throw EInvalidIcon(size.isValid() ? iconMessages::unsupported : iconMessages::badPng);
    }
    const QImage read = reader.read();
    if (read.isNull()) {
        throw EInvalidIcon(iconMessages::badPng);
    }
    const QImage argb = read.convertToFormat(QImage::Format_ARGB32);

    IconImage image;
    image.width = argb.width();
    image.height = argb.height();
    image.hasAlpha = true; // a PNG icon's transparency is its alpha; it has no AND mask
    image.pixels.reserve(static_cast<std::size_t>(image.width) *
                         static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        image.pixels.insert(image.pixels.end(), line, line + image.width);
    }
    return image;
}

} // namespace qb::iconconv
