// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/filestreams.h"

#include <string>
#include <string_view>

// Form files on disk: which extension each direction reads and writes, where the output of a
// conversion goes, and the conversion of one file into another.
namespace qb::formconv {

enum class Direction {
    FormToText, // ".DFM" to ".TXT", FormResourceToText
    TextToForm, // ".TXT" to ".DFM", FormTextToResource
};

std::string_view sourceExtension(Direction direction);
std::string_view outputExtension(Direction direction);

// `path` with its extension replaced by `extension` (given with its full stop). The extension
// starts at the last full stop of the file name; a name without one gets the extension
// appended. The directory part is never touched, so the result lies beside `path`.
std::string changeFileExt(std::string_view path, std::string_view extension);

// Where the conversion of `sourcePath` goes: beside it, same base name, the direction's
// output extension ("FORMS/MAIN.DFM" gives "FORMS/MAIN.TXT").
std::string outputPathFor(std::string_view sourcePath, Direction direction);

// Opens a form file or form text for reading. Anything but a regular file (a directory, a
// FIFO, a device) is refused before a byte is read with qb::EReadError "%s n'est pas un
// fichier"; a file that cannot be opened throws qb::EInOutError.
FileInputStream openFormSource(const std::string& path);

// Converts the file at `sourcePath` in `direction` and writes the result to `outputPath`.
// The result is written to a new file beside the output and takes the output's name only
// once the conversion has succeeded: a failed conversion leaves an existing output file as it
// was, and no partial file behind. Throws what openFormSource throws for the source,
// qb::EFCreateError when the output cannot be made, and the conversion's own errors.
void convertFile(const std::string& sourcePath, const std::string& outputPath, Direction direction);

} // namespace qb::formconv
