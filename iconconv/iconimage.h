// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <cstdint>
#include <string_view>
#include <vector>

// One icon image as the system would draw it: a colour per pixel and, unless the image
// carries its own alpha, the AND mask that tells where the screen shows through.
namespace qb::iconconv {

// The size the system draws icons at, and so the size of a converted bitmap.
inline constexpr int standardIconSize = 32;

// An icon file that cannot be read as an icon. "Image icône incorrecte" for a file holding
// more than one image; other texts say what is wrong.
class EInvalidIcon : public Error {
public:
    using Error::Error;
};

struct IconImage {
    int width = 0;
    int height = 0;
    // 0xAARRGGBB, top row first. Without alpha every pixel is opaque (0xFF......).
    std::vector<std::uint32_t> pixels;
    // One byte per pixel, top row first, 1 where the AND mask lets the screen through.
    // Empty when the image carries alpha, which then alone decides the transparency.
    std::vector<std::uint8_t> mask;
    bool hasAlpha = false;

    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool masked(int x, int y) const {
        return !mask.empty() && mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)] != 0;
    }
};

// Decodes a PNG image stored inside an icon. The icon reader knows no PNG of its own, so
// the window hands it one (Qt's image support); a reader without one refuses such icons.
class PngDecoder {
public:
    virtual ~PngDecoder() = default;
    // Raises EInvalidIcon when the bytes are no readable PNG image.
    virtual IconImage decode(std::string_view png) const = 0;
};

// The largest image side accepted, far above the 256 an icon directory can name: it bounds
// what a file that lies about its size can make the reader allocate.
inline constexpr int maxIconSide = 1024;

} // namespace qb::iconconv
