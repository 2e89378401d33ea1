// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <string_view>

// The refusals of the table export: a run the writer or the window will not start, because it
// would write a file nobody asked for or destroy the table being read.
namespace qb::tableexport {

class EExportError : public Error {
public:
    using Error::Error;
};

namespace messages {
inline constexpr std::string_view missingDataSource = "Propriété DataSource manquante";
inline constexpr std::string_view missingFileName = "Propriété FileName manquante";
inline constexpr std::string_view badSeparator = "Le séparateur doit être un seul caractère";
inline constexpr std::string_view tableFile =
    "Le fichier %s appartient à la table exportée : il ne peut pas être remplacé";
inline constexpr std::string_view invalidFileName = "Nom de fichier incorrect : %s";
} // namespace messages

// The run-time library's error number for a name the file system will not take as a file
// name; here, a name with the wildcards of a mask.
inline constexpr int invalidNameCode = 123;

// DOS's error number for a path whose folder does not exist.
inline constexpr int pathNotFoundCode = 3;

} // namespace qb::tableexport
