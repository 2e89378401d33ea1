// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconbuilder.h"

#include <stdexcept>

namespace qb::testing {

// Builds icon files in memory from plain pixel lists, and reads 24-bit bitmap files back into
// fields that a test can compare. A picture goes through dibBytes, which encodes it, then
// iconFile, which puts the directory in front; the vector overload takes images already encoded,
// so a test can hand it cut or foreign bytes. Numbers are stored low byte first. Pixel lists run
// from the top row down while the files store the bottom row first, so the writer and the reader
// each flip the rows.
void putU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

// The low half goes first, so 0x11223344 comes out as 44 33 22 11.
void putU32(std::string& out, std::uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

namespace {

// Bytes in one row, rounded up to a multiple of four: 13 pixels of 1 bit take 4 bytes, 5 pixels of
// 24 bits take 16 (15 used, 1 of padding).
std::size_t stride(int width, int bits) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// Starts at the highest byte and shifts down to the lowest. The checked at() makes a file that is
// too short throw std::out_of_range instead of reading past its end.
std::uint32_t u32At(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    }
    return v;
}

std::uint16_t u16At(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                      static_cast<unsigned char>(b.at(at + 1)) << 8);
}

} // namespace

// Only the header follows headerHeight; the rows follow height, so a test can make the two
// disagree. The pixel list needs width * height entries, or at() throws.
std::string dibBytes(const DibImage& image) {
    std::string out;
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(image.width));
    // The stored height counts colour rows and mask rows together: 64 for a 32-pixel icon.
    putU32(out,
           static_cast<std::uint32_t>(image.headerHeight ? image.headerHeight : image.height * 2));
    putU16(out, 1);
    putU16(out, static_cast<std::uint32_t>(image.bitCount));
    putU32(out, image.compression);
    putU32(out, 0); // image size: may be 0 without compression
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, image.coloursUsed);
    putU32(out, 0);
    // Written at the length given, whatever the bit depth; coloursUsed has to be set by the caller
    // when the table is shorter than the depth implies.
    for (const std::uint32_t c : image.palette) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8 & 0xFF);
        out += static_cast<char>(c >> 16 & 0xFF);
        out += '\0';
    }
    const std::size_t colourStride = stride(image.width, image.bitCount);
    for (int y = image.height - 1; y >= 0; --y) {
        // Starting from zeros leaves the padding zero and lets the 1-bit and 4-bit cases OR their
        // pixels in.
        std::string row(colourStride, '\0');
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixels.at(static_cast<std::size_t>(y * image.width + x));
            const auto ux = static_cast<std::size_t>(x);
            switch (image.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 lands in byte 1, shifted by 6.
                row[ux / 8] = static_cast<char>(row[ux / 8] | (p & 1) << (7 - ux % 8));
                break;
            case 4:
                // The even pixel takes the high nibble: x = 2 and x = 3 share byte 1, high then
                // low.
                row[ux / 2] = static_cast<char>(row[ux / 2] | (p & 0xF) << (ux % 2 ? 0 : 4));
                break;
            case 8:
                row[ux] = static_cast<char>(p);
                break;
            case 16:
                row[ux * 2] = static_cast<char>(p & 0xFF);
                row[ux * 2 + 1] = static_cast<char>(p >> 8 & 0xFF);
                break;
            case 24:
                row[ux * 3] = static_cast<char>(p & 0xFF);
                row[ux * 3 + 1] = static_cast<char>(p >> 8 & 0xFF);
                row[ux * 3 + 2] = static_cast<char>(p >> 16 & 0xFF);
                break;
            case 32:
                for (std::size_t k = 0; k < 4; ++k) {
                    row[ux * 4 + k] = static_cast<char>(p >> (8 * k) & 0xFF);
                }
                break;
            default:
                throw std::invalid_argument("bit count");
            }
        }
        out += row;
    }
    // The mask has 1 bit per pixel at every colour depth, with its own padding to four bytes. An
    // empty mask still writes its rows, all zero.
    const std::size_t maskStride = stride(image.width, 1);
    for (int y = image.height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < image.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            if (!image.mask.empty() &&
                image.mask.at(static_cast<std::size_t>(y * image.width + x))) {
                row[ux / 8] = static_cast<char>(row[ux / 8] | 1 << (7 - ux % 8));
            }
        }
        out += row;
    }
    return out;
}

// The count only changes the header word; entries and offsets still follow the images actually
// passed.
std::string iconFile(const std::vector<std::string>& images, int count) {
    std::string out;
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, static_cast<std::uint32_t>(count >= 0 ? count : static_cast<int>(images.size())));
    // Image data starts after the 6-byte header and one 16-byte entry per image: at 22 for one
    // image, at 38 for two. Each entry then moves the offset on by its image's size.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const std::string& image : images) {
        out += static_cast<char>(32); // the directory's width and height are not relied on
        out += static_cast<char>(32);
        out += '\0';
        out += '\0';
        putU16(out, 1);
        putU16(out, 0);
        putU32(out, static_cast<std::uint32_t>(image.size()));
        putU32(out, offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const std::string& image : images) {
        out += image;
    }
    return out;
}

std::string iconFile(const DibImage& image) {
    return iconFile(std::vector<std::string>{dibBytes(image)});
}

// Calls the function row by row, so the value for (x, y) ends up at index y * width + x, the order
// dibBytes reads.
std::vector<std::uint32_t> fill(int width, int height,
                                const std::function<std::uint32_t(int, int)>& at) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.push_back(at(x, y));
        }
    }
    return out;
}

std::vector<std::uint8_t> fillMask(int width, int height,
                                   const std::function<bool(int, int)>& transparent) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.push_back(transparent(x, y) ? 1 : 0);
        }
    }
    return out;
}

// Takes three bytes per pixel whatever bitCount says, so a test should check that field too before
// it trusts the pixels.
BmpFile parseBmp24(const std::string& b) {
    BmpFile f;
    f.signature = b.substr(0, 2);
    f.fileSize = u32At(b, 2);
    f.reserved = u32At(b, 6);
    f.pixelOffset = u32At(b, 10);
    f.infoSize = u32At(b, 14);
    f.width = static_cast<std::int32_t>(u32At(b, 18));
    f.height = static_cast<std::int32_t>(u32At(b, 22));
    f.planes = u16At(b, 26);
    f.bitCount = u16At(b, 28);
    f.compression = u32At(b, 30);
    f.imageSize = u32At(b, 34);
    f.xResolution = u32At(b, 38);
    f.yResolution = u32At(b, 42);
    f.coloursUsed = u32At(b, 46);
    f.coloursImportant = u32At(b, 50);
    const std::size_t rowBytes = (static_cast<std::size_t>(f.width) * 3 + 3) / 4 * 4;
    f.pixels.assign(static_cast<std::size_t>(f.width * f.height), 0);
    for (int fileRow = 0; fileRow < f.height; ++fileRow) {
        const std::size_t row = f.pixelOffset + static_cast<std::size_t>(fileRow) * rowBytes;
        // The first row in the file is the bottom one: with height 3, file row 0 goes to y = 2.
        const int y = f.height - 1 - fileRow;
        for (int x = 0; x < f.width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            f.pixels[static_cast<std::size_t>(y * f.width + x)] =
                static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 2))) << 16 |
                static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 1))) << 8 |
                static_cast<unsigned char>(b.at(at));
        }
        for (std::size_t k = static_cast<std::size_t>(f.width) * 3; k < rowBytes; ++k) {
            // One non-zero padding byte in any row turns the flag false for good.
            f.paddingZero = f.paddingZero && b.at(row + k) == '\0';
        }
    }
    return f;
}

} // namespace qb::testing
