// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconconv/icondrawing.h"

namespace qb::iconconv {

namespace {

// The source pixel a destination pixel takes when the icon is stretched.
int nearest(int destination, int destinationSize, int sourceSize) {
    // The product is taken before the division, so the fraction is not lost: a 16-pixel side drawn
    // at 32 sends 0 and 1 to 0, and 31 to 31 * 16 / 32 = 15. A destination below destinationSize
    // gives a result below sourceSize, which keeps the unchecked lookups in range.
    return static_cast<int>(static_cast<long long>(destination) * sourceSize / destinationSize);
}

// Adding 127 rounds to the nearest value: channel 0 at alpha 128 gives (255 * 127 + 127) / 255 =
// 127. Alpha 0 gives 255 and alpha 255 gives the channel unchanged.
std::uint8_t blendOverWhite(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// The colour a pixel of the icon leaves on white.
std::uint32_t onWhite(const IconImage& icon, int x, int y) {
    const std::uint32_t p = icon.pixel(x, y);
    if (icon.hasAlpha) {
        const std::uint32_t a = p >> 24;
        return static_cast<std::uint32_t>(blendOverWhite(p >> 16 & 0xFFu, a)) << 16 |
               static_cast<std::uint32_t>(blendOverWhite(p >> 8 & 0xFFu, a)) << 8 |
               blendOverWhite(p & 0xFFu, a);
    }
    // (white AND mask) XOR colour
    return icon.masked(x, y) ? (0xFFFFFFu ^ (p & 0xFFFFFFu)) : (p & 0xFFFFFFu);
}

} // namespace

// No bounds check: x and y must lie inside the image.
std::uint32_t RgbImage::pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           3;
    return static_cast<std::uint32_t>(rgb[at]) << 16 |
           static_cast<std::uint32_t>(rgb[at + 1]) << 8 | rgb[at + 2];
}

RgbImage drawOnWhite(const IconImage& icon, int width, int height) {
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0xFF);
    // An icon without a size has no pixel to sample, so this must come before the loops.
    if (icon.width <= 0 || icon.height <= 0) {
        return out; // nothing to draw: the bitmap stays white
    }
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
        const int sy = nearest(y, height, icon.height);
        for (int x = 0; x < width; ++x) {
            // Rows and columns run in the order RgbImage::pixel indexes them, so one running
            // offset is enough.
            const std::uint32_t c = onWhite(icon, nearest(x, width, icon.width), sy);
            out.rgb[at++] = static_cast<std::uint8_t>(c >> 16);
            out.rgb[at++] = static_cast<std::uint8_t>(c >> 8);
            out.rgb[at++] = static_cast<std::uint8_t>(c);
        }
    }
    return out;
}

std::vector<std::uint32_t> previewPixels(const IconImage& icon, int width, int height) {
    std::vector<std::uint32_t> out(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    if (icon.width <= 0 || icon.height <= 0) {
        return out;
    }
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
        const int sy = nearest(y, height, icon.height);
        for (int x = 0; x < width; ++x) {
            const int sx = nearest(x, width, icon.width);
            const std::uint32_t p = icon.pixel(sx, sy);
            if (icon.hasAlpha) {
                // The alpha is passed on unblended, unlike in drawOnWhite.
                out[at++] = p;
            } else if (!icon.masked(sx, sy)) {
                out[at++] = p | 0xFF000000u;
            } else if ((p & 0xFFFFFFu) == 0) {
                out[at++] = 0; // the screen shows through
            } else {
                // An inverting pixel becomes opaque: red 0xFF0000 under a set mask bit shows as
                // 0xFF00FFFF.
                out[at++] = 0xFF000000u | (0xFFFFFFu ^ (p & 0xFFFFFFu));
            }
        }
    }
    return out;
}

} // namespace qb::iconconv
