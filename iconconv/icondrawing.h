// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iconconv/iconimage.h"

#include <cstdint>
#include <vector>

// Drawing an icon the way the system does: stretched to the size asked for by taking the
// nearest pixel (a 16 x 16 icon doubles each pixel at 32 x 32), then combined with what is
// below. Over white, a pixel whose AND mask bit is set shows white XOR its colour (white
// where the colour is black, the usual transparent pixel); an image with alpha is blended.
namespace qb::iconconv {

// Pixels of 8-bit red, green and blue, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes per pixel

    std::uint32_t pixel(int x, int y) const; // 0xRRGGBB
};

// The icon drawn over a white background, as a converted bitmap holds it.
RgbImage drawOnWhite(const IconImage& icon, int width = standardIconSize,
                     int height = standardIconSize);

// The icon at the given size for showing on screen: 0xAARRGGBB, not premultiplied, fully
// transparent where the screen would show through. A pixel that would invert the screen
// is shown as it looks over white.
std::vector<std::uint32_t> previewPixels(const IconImage& icon, int width = standardIconSize,
                                         int height = standardIconSize);

} // namespace qb::iconconv
