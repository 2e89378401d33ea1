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
// output extension ("FORMS/MAIN.DFM" gives "FORMS/MAIN.TXT"), or the file already there
// whose name differs from that only in the case of the extension ("FORMS/MAIN.txt"), as
// qb::siblingName() finds it; several such files and none spelled so raise
// qb::EAmbiguousFileError.
std::string outputPathFor(std::string_view sourcePath, Direction direction);

// Opens a form file or form text for a conversion: qb::EInOutError when it cannot be opened,
// qb::EReadError ("%s n'est pas un fichier") for a folder, a FIFO or a device, refused before
// a byte is read.
FileInputStream openFormFile(const std::string& path);

// Converts the file at `sourcePath` in `direction` and writes the result to `outputPath`.
// The output is replaced as every replaced file is (ReplacingFile): only once the conversion
// has succeeded, through a link to the file it names, keeping its mode and owner; a failed
// conversion leaves an existing output file as it was, and no partial file behind. Throws
// what openFormFile() throws, qb::EFCreateError when the output cannot be made or put in
// place, qb::EWriteError when it cannot be written, and the conversion's own errors.
void convertFile(const std::string& sourcePath, const std::string& outputPath, Direction direction);

} // namespace qb::formconv
