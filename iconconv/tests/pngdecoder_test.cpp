// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconbuilder.h"
#include "iconconv/icondrawing.h"
#include "iconconv/iconreader.h"
#include "iconconv/pngdecoder.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace qb::iconconv;
using namespace qb::testing;

// Wraps PNG images in icon files and checks that readIcon, given a QtPngDecoder, decodes them with
// their alpha or refuses them with the right message. Good images are encoded by Qt; bad ones are
// assembled chunk by chunk, with correct lengths and checksums, so that only the chosen defect
// remains.
std::string pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

// The bitwise CRC-32 that PNG uses, low bit first, started from all ones and inverted at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>(v >> shift & 0xFF);
    }
}

// Expects the four-letter type in front of the data. The length leaves the type out, 13 for IHDR,
// while the checksum includes it.
void putChunk(std::string& png, const std::string& typeAndData) {
    putBigEndian(png, static_cast<std::uint32_t>(typeAndData.size() - 4));
    png += typeAndData;
    putBigEndian(png, crc32(typeAndData));
}

// A PNG whose header names its size, followed by image data that is no image.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::string header = "IHDR";
    putBigEndian(header, width);
    putBigEndian(header, height);
    // The explicit length is needed, since the text would otherwise end at its first zero byte.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, header);
    putChunk(png, "IDAT" + std::string(8, '\x01'));
    return png;
}

TEST(PngIcon, APngImageIsDecodedWithItsAlpha) {
    QImage source(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Pixel (3, 5) is 0x30, 0x50, 0x55 and opaque; columns from 8 on are fully
            // transparent.
            source.setPixel(x, y, qRgba(x * 16, y * 16, 0x55, x < 8 ? 0xFF : 0x00));
        }
    }
    const QtPngDecoder decoder;
    const IconImage icon = readIcon(iconFile({pngOf(source)}), &decoder);
    ASSERT_EQ(icon.width, 16);
    ASSERT_EQ(icon.height, 16);
    EXPECT_TRUE(icon.hasAlpha);
    EXPECT_EQ(icon.pixel(3, 5), 0xFF305055u);
    // Only the alpha is checked, not the colour beneath it.
    EXPECT_EQ(icon.pixel(12, 5) >> 24, 0u);

    const RgbImage drawn = drawOnWhite(icon);
    EXPECT_EQ(drawn.pixel(6, 10), 0x305055u); // stretched: source (3, 5)
    EXPECT_EQ(drawn.pixel(24, 10), 0xFFFFFFu);
}

TEST(PngIcon, UnreadablePngImagesAreRefused) {
    const QtPngDecoder decoder;
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    EXPECT_EQ(
        invalidIconMessage([&] { readIcon(iconFile({signature + "not a png at all"}), &decoder); }),
        iconMessages::badPng);
    EXPECT_EQ(invalidIconMessage([&] { readIcon(iconFile({pngHeaderOnly(16, 16)}), &decoder); }),
              iconMessages::badPng);
    // Refused from its header alone, before anything is allocated for its pixels.
    EXPECT_EQ(
        invalidIconMessage([&] { readIcon(iconFile({pngHeaderOnly(30000, 30000)}), &decoder); }),
        iconMessages::unsupported);
}

} // namespace
