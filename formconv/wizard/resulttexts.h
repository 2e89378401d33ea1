// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The wizard's result line. The conversions' own messages never reach the user here: a
// file either converted or it did not.
namespace qb::formconv::wizard {

inline constexpr std::string_view resultDone = "Terminé";
inline constexpr std::string_view resultFailed =
    "Echec lors de la conversion - peut-être un fichier invalide";
inline constexpr std::string_view resultNotFoundPrefix = "Fichier non trouvé : ";

// "<count> fichier(s) convertis correctement", after a whole-directory run.
std::string convertedCountText(int count);

// "Fichier non trouvé : <path>"; the path is empty when no file was selected.
std::string notFoundText(std::string_view path);

} // namespace qb::formconv::wizard
