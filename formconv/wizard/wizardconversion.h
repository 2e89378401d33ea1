// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/formfiles.h"

#include <string>
#include <string_view>
#include <vector>

// The wizard's side of a conversion: which file is read, whether it converted, and which
// files of a directory a whole-directory run takes.
namespace qb::formconv::wizard {

// The file a conversion reads when the user names `path`: `path` itself when its extension
// is the direction's source extension in any case ("main.dfm" stays "main.dfm", since the
// file list matches masks regardless of case and the name on disk is what must be opened);
// otherwise `path` with its extension replaced by the source extension, or the file there
// whose name differs from that only in the case of the extension (qb::siblingName(), which
// raises qb::EAmbiguousFileError for several such files and none spelled so).
std::string sourcePathFor(std::string_view path, Direction direction);

// Converts the file `path` names into the file beside it with the direction's output
// extension (outputPathFor()). True when it converted; every failure (a file that cannot be
// opened or created, a content the conversion rejects, several files the output could be)
// gives false and its message is dropped, since the wizard reports only success or failure.
// A failure leaves an existing output as it was.
bool convertFormOrText(const std::string& path, Direction direction);

// True when something exists under `path` (a dangling link does not count).
bool fileExists(const std::string& path);

// The paths of the ordinary files of `directory` that match `mask` (no hidden, system or
// directory entries), in the order the file system lists them. A directory that cannot be
// read, or is gone, gives none.
std::vector<std::string> sourceFilesIn(const std::string& directory, std::string_view mask);

} // namespace qb::formconv::wizard
