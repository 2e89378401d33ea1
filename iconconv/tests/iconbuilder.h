// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iconconv/iconimage.h"
#include "testsupport/tempdir.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Icon files built byte by byte for the tests, so that every field a reader looks at is
// the one the test wrote.
namespace qb::testing {

struct DibImage {
    int width = 32;
    int height = 32;
    int bitCount = 1;
    std::vector<std::uint32_t> palette; // 0xRRGGBB, written as blue, green, red, 0
    // Top row first: a palette index up to 8 bits, 0x7RRGGBB-style 5-5-5 at 16 bits,
    // 0xRRGGBB at 24, 0xAARRGGBB at 32.
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask; // top row first, 1 = transparent; empty = all opaque
    std::uint32_t coloursUsed = 0;
    std::uint32_t compression = 0;
    int headerHeight = 0; // 0: twice the height, as icons store it
};

// The info header, the colour table, the colour rows and the mask rows, bottom row first.
std::string dibBytes(const DibImage& image);

// An icon file holding these images (already encoded), one directory entry each. `count`
// overrides the image count written at offset 4 when not negative.
std::string iconFile(const std::vector<std::string>& images, int count = -1);

// A one-image icon.
std::string iconFile(const DibImage& image);

void putU16(std::string& out, std::uint32_t v);
void putU32(std::string& out, std::uint32_t v);

// Pixels filled by a function of x and y, top row first.
std::vector<std::uint32_t> fill(int width, int height,
                                const std::function<std::uint32_t(int, int)>& at);
std::vector<std::uint8_t> fillMask(int width, int height,
                                   const std::function<bool(int, int)>& transparent);

// The decoded parts of a 24-bit bitmap file, read back field by field.
struct BmpFile {
    std::string signature;
    std::uint32_t fileSize = 0, reserved = 0, pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t planes = 0, bitCount = 0;
    std::uint32_t compression = 0, imageSize = 0, xResolution = 0, yResolution = 0, coloursUsed = 0,
                  coloursImportant = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB, top row first
    bool paddingZero = true;
};
BmpFile parseBmp24(const std::string& bytes);

// The message of the EInvalidIcon that `f` raises, or "(no error)".
inline std::string invalidIconMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const iconconv::EInvalidIcon& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace qb::testing
