// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iconconv/iconimage.h"

// PNG images inside icons, decoded by Qt's image support. Kept apart from the icon reader
// because it needs Qt Gui, which the tool's core does not link.
namespace qb::iconconv {

class QtPngDecoder final : public PngDecoder {
public:
    IconImage decode(std::string_view png) const override;
};

} // namespace qb::iconconv
