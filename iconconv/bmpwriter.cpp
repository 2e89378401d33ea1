// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconconv/bmpwriter.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/littleendian.h"
#include "platform/core/replacingfile.h"
#include "platform/core/siblingname.h"

#include <cerrno>

namespace qb::iconconv {

namespace {

// The pixel offset and the file size are both built from these two sizes, so they must match the
// bytes that encodeBmp24() puts out before the first row.
constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40;

void put16(std::string& out, std::uint16_t v) {
    char bytes[2];
    le::store16(bytes, v);
    out.append(bytes, sizeof bytes);
}

void put32(std::string& out, std::uint32_t v) {
    char bytes[4];
    le::store32(bytes, v);
    out.append(bytes, sizeof bytes);
}

// Start of the character that ends just before `end`: steps back over UTF-8 continuation bytes
// (10xxxxxx), then over one lead byte, but not past `from`. For "é" (C3 A9) with `end` 2, `pos`
// stops at 1 and the result is 0.
std::size_t utf8Start(const std::string& text, std::size_t from, std::size_t end) {
    std::size_t pos = end;
    while (pos > from && (static_cast<unsigned char>(text[pos - 1]) & 0xC0u) == 0x80u) {
        --pos;
    }
    return pos > from ? pos - 1 : from;
}

} // namespace

// `image.rgb` must hold width * height * 3 bytes, since the pixel loop indexes it unchecked.
std::string encodeBmp24(const RgbImage& image) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    // Rounds the row up to a multiple of 4 bytes: a width of 3 gives 9 bytes, so a stride of 12
    // and 3 bytes of padding.
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = stride * height;
    const std::uint32_t pixelOffset = fileHeaderSize + infoHeaderSize;

    std::string out;
    out.reserve(pixelOffset + imageSize);
    out += "BM";
    put32(out, pixelOffset + imageSize);
    put16(out, 0);
    put16(out, 0);
    put32(out, pixelOffset);

    put32(out, infoHeaderSize);
    put32(out, width);
    put32(out, height); // positive: bottom row first
    put16(out, 1);      // planes
    put16(out, 24);     // bits per pixel
    put32(out, 0);      // no compression
    put32(out, imageSize);
    put32(out, 0); // horizontal resolution
    put32(out, 0); // vertical resolution
    put32(out, 0); // colours used
    put32(out, 0); // important colours

    const std::uint32_t padding = stride - width * 3;
    // The test comes before the decrement, so the unsigned counter runs from height - 1 down to 0,
    // and a height of 0 writes no row.
    for (std::uint32_t row = height; row-- > 0;) {
        const std::size_t at = static_cast<std::size_t>(row) * width * 3;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t p = at + static_cast<std::size_t>(x) * 3;
            out += static_cast<char>(image.rgb[p + 2]);
            out += static_cast<char>(image.rgb[p + 1]);
            out += static_cast<char>(image.rgb[p]);
        }
        out.append(padding, '\0');
    }
    return out;
}

std::string bitmapNameFor(const std::string& iconPath) {
    const std::size_t slash = iconPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t cut = iconPath.size();
    for (int i = 0; i < 3; ++i) {
        // Tested before each cut, so "ICO" loses all three characters and becomes "bmp", while
        // "IC" runs out on the third pass and becomes "IC.bmp".
        if (cut == nameStart) {
            return siblingName(iconPath + ".bmp");
        }
        cut = utf8Start(iconPath, nameStart, cut);
    }
    // The dot is not looked for, only kept when it comes before the last three characters:
    // "a.jpeg" gives "a.jbmp".
    return siblingName(iconPath.substr(0, cut) + "bmp");
}

void writeBitmapFile(const std::string& path, const RgbImage& image,
                     std::vector<InputFile> inputs) {
    const std::string bytes = encodeBmp24(image);
    try {
        ReplacingFile bitmap(path, ReplacingFile::Options{.inputs = std::move(inputs)});
        if (!writeAll(bitmap.fd(), bytes.data(), bytes.size())) {
            // `errno` has to be read before any other call can change it.
            throw EInOutError::fromErrno(errno, path);
        }
        bitmap.commit();
    } catch (const ReplacingFile::Failure& failure) {
        // A failure in the write step is reported as the write error above is; the other steps
        // count as a failure to create the file.
        if (failure.step() == ReplacingFile::Step::Write) {
            throw EInOutError::fromErrno(failure.error(), path);
        }
        throw EFCreateError(path, failure.error());
    }
}

} // namespace qb::iconconv
