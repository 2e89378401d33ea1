// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <string_view>

// The database layer's errors, all qb::EDatabaseError, in French, naming the table (its path
// as it was opened) so that the user knows which file to look at.
namespace qb::dbErrors {

namespace messages {
inline constexpr std::string_view missingTableName = "Propriété TableName manquante";
inline constexpr std::string_view tableNotFound = "La table %s n'existe pas";
inline constexpr std::string_view cannotOpenTable = "Ne peut ouvrir la table %s : %s";
inline constexpr std::string_view notATable = "Le fichier %s n'est pas une table Paradox";
inline constexpr std::string_view damaged = "La table %s est endommagée : %s";
inline constexpr std::string_view encrypted =
    "La table %s est protégée par un mot de passe : elle ne peut pas être lue";
inline constexpr std::string_view readFailed = "Erreur de lecture de la table %s";
inline constexpr std::string_view blobFileMissing =
    "Le fichier des mémos (.MB) de la table %s est introuvable";
inline constexpr std::string_view closedDataset =
    "Impossible d'effectuer cette opération sur un ensemble de données fermé";
inline constexpr std::string_view fieldNotFound = "Champ '%s' non trouvé";
inline constexpr std::string_view unknownAlias = "Alias inconnu : %s";
inline constexpr std::string_view aliasDirectoryMissing =
    "Répertoire introuvable pour l'alias %s : %s";
inline constexpr std::string_view aliasWithoutPath =
    "L'alias %s ne désigne pas un répertoire de tables";
inline constexpr std::string_view unknownCodePage =
    "La table %s est écrite dans la page de codes %d, que ce système ne connaît pas";
inline constexpr std::string_view aliasesUnreadable = "Ne peut lire le fichier des alias %s";
} // namespace messages

EDatabaseError missingTableName();
EDatabaseError tableNotFound(std::string_view table);
EDatabaseError cannotOpenTable(std::string_view table, int errnoValue);
EDatabaseError notATable(std::string_view table);
// "%s n'est pas un fichier": a table, a companion or an aliases file that is a folder, a
// FIFO or a device.
EDatabaseError notAFile(std::string_view path);
EDatabaseError damaged(std::string_view table, std::string_view detail);
EDatabaseError encrypted(std::string_view table);
EDatabaseError readFailed(std::string_view table);
EDatabaseError blobFileMissing(std::string_view table);
EDatabaseError closedDataset();
EDatabaseError fieldNotFound(std::string_view field);
EDatabaseError unknownAlias(std::string_view alias);
EDatabaseError aliasWithoutPath(std::string_view alias);
EDatabaseError aliasDirectoryMissing(std::string_view alias, std::string_view directory);
EDatabaseError aliasesUnreadable(std::string_view path);
EDatabaseError unknownCodePage(std::string_view table, int number);

} // namespace qb::dbErrors
