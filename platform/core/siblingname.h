// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <string>
#include <string_view>
#include <vector>

// The tools that write a file beside another under a replaced extension (a form's text, an
// icon's bitmap, a table's export) were made for a file system blind to case: there
// "MAIN.DFM" names the "Main.dfm" already on disk. On a case-sensitive one the same name
// would make a second file beside it, so the name is first looked up among the folder's
// entries.
namespace qb {

inline constexpr std::string_view kSeveralCandidates = "Plusieurs fichiers peuvent être %s : %s";

// "Plusieurs fichiers peuvent être %s : %s": the name a tool computed and the names on disk
// that differ from it only in the case of the extension, none spelled as it was computed.
class EAmbiguousFileError : public EStreamError {
public:
    EAmbiguousFileError(const std::string& path, const std::vector<std::string>& candidates);
};

// The file `path` means in its folder. The extension is what follows the last "." of the
// file name; an entry of any kind whose name is the same bytes up to that point and the same
// extension once ASCII letters are folded is a candidate. No candidate: `path` itself. One:
// its name, in `path`'s folder. Several: `path` when one of them is spelled exactly so, else
// EAmbiguousFileError naming them all. A folder that cannot be listed has no candidates: the
// write that follows reports what is wrong with it. The folder is read once, whatever its
// size.
std::string siblingName(const std::string& path);

} // namespace qb
