// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/searchparameters.h"

#include "platform/core/pathstatus.h"
#include "textsearch/regexscanner.h"

namespace qb {

// Tests the fields one after the other and returns at the first that fails, so each later test may
// count on the earlier ones: patternError is handed only a non-empty pattern. It compiles the
// pattern with the parameters' own case flag, because RegexScanner requires one that compiles.
std::optional<SearchProblem> checkSearchParameters(const SearchParameters& parameters) {
    if (!isDirectory(parameters.directory)) {
        return SearchProblem{SearchField::Directory,
                             "Répertoire non trouvé : " + parameters.directory};
    }
    if (parameters.fileMask.empty()) {
        return SearchProblem{SearchField::FileMask,
                             "Vous devez spécifier un masque. Par exemple: *.*"};
    }
    if (parameters.expression.empty()) {
        return SearchProblem{SearchField::Expression, "La sequence recherchée ne peut être vide"};
    }
    if (parameters.regularExpression) {
        if (auto error = patternError(parameters.expression, parameters.caseSensitive)) {
            return SearchProblem{SearchField::Expression, std::move(*error)};
        }
    }
    return std::nullopt;
}

} // namespace qb
