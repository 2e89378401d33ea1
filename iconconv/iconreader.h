// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iconconv/iconimage.h"

#include <string>
#include <string_view>

// The icon file reader: the directory (a 6-byte header and one 16-byte entry per image),
// then the one image it names, either a device-independent bitmap with its colour (XOR)
// rows at 1, 4, 8, 16, 24 or 32 bits per pixel and its 1-bit AND mask, or a PNG image.
// Every size and offset is checked against the bytes there are; a bad file raises
// EInvalidIcon and never reads outside its bytes.
namespace qb::iconconv {

namespace iconMessages {
inline constexpr const char* severalImages = "Image icône incorrecte";
inline constexpr const char* notAnIcon = "Ce fichier n'est pas une icône";
inline constexpr const char* noImage = "L'icône ne contient aucune image";
inline constexpr const char* truncated = "Fichier icône tronqué";
inline constexpr const char* unsupported = "Format d'image icône non pris en charge";
inline constexpr const char* badPng = "Image PNG de l'icône illisible";
inline constexpr const char* tooLarge = "Fichier icône trop grand";
} // namespace iconMessages

// `png` may be null: a PNG image is then refused as unsupported.
IconImage readIcon(std::string_view bytes, const PngDecoder* png);

// Reads the file whole (icons are small; a file above a few megabytes is refused) and
// decodes it. A file that cannot be opened raises EFOpenError, a failed read EInOutError.
IconImage readIconFile(const std::string& path, const PngDecoder* png);

} // namespace qb::iconconv
