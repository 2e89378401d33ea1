// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <string>
#include <string_view>

namespace qb::resources {

namespace messages {
// A program or resource file whose resource directory cannot be what it says: an offset, a
// size or a count past the file, a directory that loops or overlaps another.
inline constexpr std::string_view invalidResources = "Format de ressources incorrect : %s";
} // namespace messages

// A file that holds no resources the toolbox can read: "Format de ressources incorrect : %s"
// naming it, or "%s n'est pas un fichier".
class EInvalidResources : public Error {
public:
    using Error::Error;
    static EInvalidResources in(std::string_view fileName);
};

} // namespace qb::resources
