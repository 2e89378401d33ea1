// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconconv/iconreader.h"

#include "platform/core/filebytes.h"
#include "platform/core/littleendian.h"
#include "platform/core/readablefile.h"

#include <cstring>

namespace qb::iconconv {

namespace {

// 4 MiB of pixels at the largest side plus its mask: no real icon file comes near.
constexpr std::size_t maxFileSize = 16u * 1024u * 1024u;

constexpr std::size_t directoryHeaderSize = 6;
constexpr std::size_t directoryEntrySize = 16;
constexpr std::size_t infoHeaderSize = 40;
constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

[[noreturn]] void fail(const char* message) {
    throw EInvalidIcon(message);
}

std::uint8_t byteAt(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]);
}

std::uint32_t opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           b;
}

// Bytes per row of a bitmap, each row padded to a multiple of 4 bytes.
std::size_t rowStride(std::size_t width, std::size_t bitsPerPixel) {
    // Five pixels at 24 bits are 120 bits: (120 + 31) / 32 * 4 = 16 bytes, 15 of colour and one of
    // padding.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Where the parts of a bitmap lie in the image's bytes, from its header: the palette, the
// colour rows and the mask rows, each row padded to 4 bytes and the bottom row first.
struct BitmapLayout {
    std::size_t width = 0;
    std::size_t height = 0; // of the image: the colour rows, and as many mask rows
    std::uint16_t bitCount = 0;
    std::size_t paletteAt = 0;
    std::size_t paletteSize = 0; // entries of 4 bytes
    std::size_t colourAt = 0;
    std::size_t colourStride = 0;
    std::size_t maskAt = 0;
    std::size_t maskStride = 0;
};

// Reads and checks the bitmap's header: a kind of bitmap an icon can hold, and every row it
// names within the image's bytes.
BitmapLayout readBitmapLayout(std::string_view dib) {
    if (dib.size() < infoHeaderSize) {
        fail(iconMessages::truncated);
    }
    const std::uint32_t headerSize = le::load32(dib.data());
    const auto width = static_cast<std::int32_t>(le::load32(dib.data() + 4));
    // The colour rows and the mask rows.
    const auto doubledHeight = static_cast<std::int32_t>(le::load32(dib.data() + 8));
    const std::uint16_t bitCount = le::load16(dib.data() + 14);
    const std::uint32_t compression = le::load32(dib.data() + 16);
    const std::uint32_t coloursUsed = le::load32(dib.data() + 32);

    if (headerSize < infoHeaderSize) {
        fail(iconMessages::unsupported);
    }
    if (headerSize > dib.size()) {
        fail(iconMessages::truncated);
    }
    // Bottom-up rows only: an icon's bitmap is never stored top down.
    if (width <= 0 || doubledHeight < 2 || width > maxIconSide || doubledHeight / 2 > maxIconSide) {
        fail(iconMessages::unsupported);
    }
    if (compression != 0) {
        fail(iconMessages::unsupported);
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        fail(iconMessages::unsupported);
    }
    std::size_t paletteSize = 0;
    if (bitCount <= 8) {
        paletteSize = coloursUsed != 0 ? coloursUsed : 1u << bitCount;
    } else {
        paletteSize = coloursUsed; // an optional table of favoured colours, skipped
    }
    if (paletteSize > 256) {
        fail(iconMessages::unsupported);
    }

    BitmapLayout layout;
    layout.width = static_cast<std::size_t>(width);
    layout.height = static_cast<std::size_t>(doubledHeight / 2);
    layout.bitCount = bitCount;
    layout.paletteAt = headerSize;
    layout.paletteSize = paletteSize;
    layout.colourAt = layout.paletteAt + paletteSize * 4;
    layout.colourStride = rowStride(layout.width, bitCount);
    layout.maskAt = layout.colourAt + layout.colourStride * layout.height;
    layout.maskStride = rowStride(layout.width, 1);
    if (layout.maskAt + layout.maskStride * layout.height > dib.size()) {
        fail(iconMessages::truncated);
    }
    return layout;
}

std::vector<std::uint32_t> readPalette(std::string_view dib, const BitmapLayout& layout) {
    std::vector<std::uint32_t> palette(layout.paletteSize);
    for (std::size_t i = 0; i < layout.paletteSize; ++i) {
        const std::size_t at = layout.paletteAt + i * 4;
        palette[i] = opaque(byteAt(dib, at + 2), byteAt(dib, at + 1), byteAt(dib, at));
    }
    return palette;
}

// The colour of pixel `x` of the colour row that starts at `row`, its alpha as stored for a
// 32-bit image and opaque for the others.
std::uint32_t colourAt(std::string_view dib, std::size_t row, std::size_t x, std::uint16_t bitCount,
                       const std::vector<std::uint32_t>& palette) {
    // An index past the table shows black, as the display would show an undefined entry.
    const auto fromPalette = [&palette](std::size_t index) {
        return index < palette.size() ? palette[index] : opaque(0, 0, 0);
    };
    switch (bitCount) {
    case 1:
        return fromPalette(byteAt(dib, row + x / 8) >> (7 - x % 8) & 1u);
    case 4:
        return fromPalette(byteAt(dib, row + x / 2) >> (x % 2 == 0 ? 4 : 0) & 0xFu);
    case 8:
        return fromPalette(byteAt(dib, row + x));
    case 16: {
        // 5 bits each of red, green, blue.
        const std::uint16_t v = le::load16(dib.data() + row + x * 2);
        const auto expand = [](unsigned c) { return static_cast<std::uint8_t>(c << 3 | c >> 2); };
        return opaque(expand(v >> 10 & 0x1Fu), expand(v >> 5 & 0x1Fu), expand(v & 0x1Fu));
    }
    case 24: {
        const std::size_t at = row + x * 3;
        return opaque(byteAt(dib, at + 2), byteAt(dib, at + 1), byteAt(dib, at));
    }
    default: {
        const std::size_t at = row + x * 4;
        return static_cast<std::uint32_t>(byteAt(dib, at + 3)) << 24 |
               (opaque(byteAt(dib, at + 2), byteAt(dib, at + 1), byteAt(dib, at)) & 0x00FFFFFFu);
    }
    }
}

// Fills the image's pixels from the colour rows; true when any of them carries alpha.
bool readColourRows(std::string_view dib, const BitmapLayout& layout, IconImage& image) {
    const std::vector<std::uint32_t> palette = readPalette(dib, layout);
    const std::size_t w = layout.width;
    const std::size_t h = layout.height;
    image.pixels.resize(w * h);
    std::uint32_t alphaSeen = 0;
    for (std::size_t fileRow = 0; fileRow < h; ++fileRow) {
        const std::size_t y = h - 1 - fileRow;
        const std::size_t row = layout.colourAt + fileRow * layout.colourStride;
        std::uint32_t* out = &image.pixels[y * w];
        for (std::size_t x = 0; x < w; ++x) {
            out[x] = colourAt(dib, row, x, layout.bitCount, palette);
            alphaSeen |= out[x];
        }
    }
    // The other depths are opaque: only the alpha bytes of a 32-bit image count.
    return layout.bitCount == 32 && (alphaSeen & 0xFF000000u) != 0;
}

// Fills the image's mask from the AND rows.
void readMaskRows(std::string_view dib, const BitmapLayout& layout, IconImage& image) {
    const std::size_t w = layout.width;
    const std::size_t h = layout.height;
    image.mask.resize(w * h);
    for (std::size_t fileRow = 0; fileRow < h; ++fileRow) {
        const std::size_t y = h - 1 - fileRow;
        const std::size_t row = layout.maskAt + fileRow * layout.maskStride;
        for (std::size_t x = 0; x < w; ++x) {
            image.mask[y * w + x] = byteAt(dib, row + x / 8) >> (7 - x % 8) & 1u;
        }
    }
}

IconImage readBitmap(std::string_view dib) {
    const BitmapLayout layout = readBitmapLayout(dib);
    IconImage image;
    image.width = static_cast<int>(layout.width);
    image.height = static_cast<int>(layout.height);
    // A 32-bit image whose alpha bytes are all zero carries no alpha: like the system, take
    // its colours as opaque and let the AND mask decide.
    image.hasAlpha = readColourRows(dib, layout, image);
    if (image.hasAlpha) {
        return image;
    }
    for (std::uint32_t& p : image.pixels) {
        p |= 0xFF000000u;
    }
    readMaskRows(dib, layout, image);
    return image;
}

bool isPng(std::string_view data) {
    // The length test comes first because memcmp reads all eight signature bytes.
    return data.size() >= sizeof pngSignature &&
           std::memcmp(data.data(), pngSignature, sizeof pngSignature) == 0;
}

} // namespace

IconImage readIcon(std::string_view bytes, const PngDecoder* png) {
    if (bytes.size() < directoryHeaderSize || le::load16(bytes.data()) != 0 ||
        le::load16(bytes.data() + 2) != 1) {
        fail(iconMessages::notAnIcon);
    }
    const std::uint16_t count = le::load16(bytes.data() + 4);
    if (count > 1) {
        fail(iconMessages::severalImages);
    }
    if (count == 0) {
        fail(iconMessages::noImage);
    }
    if (bytes.size() < directoryHeaderSize + directoryEntrySize) {
        fail(iconMessages::truncated);
    }
    const std::uint32_t imageSize = le::load32(bytes.data() + directoryHeaderSize + 8);
    const std::uint32_t imageOffset = le::load32(bytes.data() + directoryHeaderSize + 12);
    if (imageOffset > bytes.size() || imageSize > bytes.size() - imageOffset) {
        fail(iconMessages::truncated);
    }
    const std::string_view data = bytes.substr(imageOffset, imageSize);

    if (!isPng(data)) {
        return readBitmap(data);
    }
    if (!png) {
        fail(iconMessages::unsupported);
    }
    IconImage image = png->decode(data);
    const auto pixelCount =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.width > maxIconSide ||
        image.height > maxIconSide || image.pixels.size() != pixelCount ||
        (!image.mask.empty() && image.mask.size() != pixelCount)) {
        fail(iconMessages::badPng);
    }
    return image;
}

IconImage readIconFile(const std::string& path, const PngDecoder* png) {
    const ReadableFile file = openForReading(path);
    // The order decides which error is raised: a path that cannot be opened, then one that is no
    // regular file, then one that is too large, all before any content is read.
    if (!file.opened()) {
        throw EFOpenError(path);
    }
    if (!file.isFile()) {
        throw EInvalidIcon(notAFileMessage(path));
    }
    if (file.size() > maxFileSize) {
        fail(iconMessages::tooLarge);
    }
    // The bound also holds for a file that grows while it is read.
    const std::optional<std::string> bytes = readAllBytes(file.fd.get(), maxFileSize);
    if (!bytes) {
        fail(iconMessages::tooLarge);
    }
    return readIcon(*bytes, png);
}

} // namespace qb::iconconv
