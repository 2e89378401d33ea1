// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// What one search is asked to do, as copied from the window's fields when it starts.
namespace qb {

struct SearchParameters {
    std::string expression;         // as typed, in UTF-8 (see expressionscanner.h)
    std::string fileMask;           // one DOS wildcard pattern, such as "*.pas"
    std::string directory;          // as typed; relative paths follow the working directory
    bool caseSensitive = false;     // false: the letters a to z match their capitals
    bool subDirs = false;           // the whole subtree, not only the directory itself
    bool regularExpression = false; // the expression is a PCRE2 pattern (regexscanner.h)
};

// The field a wrong input is reported against; the window moves the focus there.
enum class SearchField { Directory, FileMask, Expression };

struct SearchProblem {
    SearchField field;
    std::string message; // the text of the error box
};

// The first wrong input, checked in the order the user reads the window: the directory must
// exist, the mask and the expression must not be empty. Nothing when the search may run.
std::optional<SearchProblem> checkSearchParameters(const SearchParameters& parameters);

} // namespace qb
