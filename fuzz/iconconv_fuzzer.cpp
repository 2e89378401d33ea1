// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the icon reader as an icon file. Whatever it accepts is drawn at
// the standard size and at an odd one and encoded as a bitmap, so an image the reader lets
// through with sizes that do not match its pixels shows as an out-of-bounds access.
#include "iconconv/bmpwriter.h"
#include "iconconv/icondrawing.h"
#include "iconconv/iconreader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Stands in for Qt's PNG decoding: it answers from the bytes it gets, sometimes with an
// image whose sizes are wrong, which the reader must refuse.
class ScriptedPng final : public qb::iconconv::PngDecoder {
public:
    qb::iconconv::IconImage decode(std::string_view png) const override {
        if (png.size() < 12 || (png[8] & 0x80) != 0) {
            throw qb::iconconv::EInvalidIcon("bad png");
        }
        qb::iconconv::IconImage image;
        image.width = static_cast<signed char>(png[9]);
        image.height = static_cast<signed char>(png[10]);
        const std::size_t wanted =
            image.width > 0 && image.height > 0
                ? static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)
                : 0;
        image.pixels.assign(wanted + static_cast<std::size_t>(png[11] & 1), 0x80FF0000u);
        image.hasAlpha = (png[8] & 1) != 0;
        if (!image.hasAlpha && (png[8] & 2) != 0) {
            image.mask.assign(wanted, 1);
        }
        return image;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScriptedPng png;
    try {
        const qb::iconconv::IconImage icon = qb::iconconv::readIcon(
            std::string_view(reinterpret_cast<const char*>(data), size), &png);
        const auto drawn = qb::iconconv::drawOnWhite(icon);
        const std::string bitmap = qb::iconconv::encodeBmp24(drawn);
        if (bitmap.size() != 54 + 32 * 96) {
            __builtin_trap();
        }
        qb::iconconv::previewPixels(icon, 7, 3);
        qb::iconconv::encodeBmp24(qb::iconconv::drawOnWhite(icon, 5, 2));
    } catch (const qb::Error&) {
    }
    return 0;
}
