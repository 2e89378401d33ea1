// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iconconv/icondrawing.h"
#include "platform/core/replacingfile.h"

#include <string>
#include <vector>

// The bitmap file a conversion writes (little-endian): the 14-byte file header ("BM", file
// size, two reserved words, offset of the pixels), the 40-byte information header (width,
// height, 1 plane, 24 bits per pixel, no compression, image size, resolution and colour
// counts 0), no colour table at 24 bits, then the rows bottom row first, each pixel blue,
// green, red, each row padded with zeros to a multiple of 4 bytes.
namespace qb::iconconv {

std::string encodeBmp24(const RgbImage& image);

// The bitmap's name for an icon file: the path without its last three characters, then
// "bmp" ("/icons/APP.ICO" gives "/icons/APP.bmp"). Only the file name part is cut, counted
// in characters (UTF-8); a name shorter than three characters gets ".bmp" appended. A file
// already there whose name differs from that only in the case of the extension
// ("/icons/APP.BMP") is the bitmap meant, as qb::siblingName() finds it; several such files
// and none spelled in lower case raise qb::EAmbiguousFileError.
std::string bitmapNameFor(const std::string& iconPath);

// Writes the bitmap to `path`, replacing any file of that name. The new file is written
// beside it first and then put in its place, so a failed write leaves the old file as it
// was; a replaced file keeps its permissions. A file that cannot be created raises
// EFCreateError ("Ne peut créer le fichier <path> : <reason>"), a failed write the system's
// reason (EInOutError: "Disque plein" ...), a path that names one of `inputs` (the icon it
// was drawn from, under another name) EOwnInputError.
void writeBitmapFile(const std::string& path, const RgbImage& image,
                     std::vector<InputFile> inputs = {});

} // namespace qb::iconconv
