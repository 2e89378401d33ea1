// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"

// Form text to binary. A fault of the text stops the conversion with formconv::EParserError
// ("<fault> à la ligne <n>"); a number that does not read stops it with qb::EConvertError
// ("'<token>' n'est pas une valeur entière correcte", "... flottante correcte").
namespace qb::formconv {

// Reads the text from `in`'s position and writes the object stream. The output must take
// overwrite() (files and memory do): a binary value's length is written once its last digit
// has been read. After the root object's final "end" only blanks and line ends may follow, up
// to the text's end or a Ctrl-Z; anything else is "Format de flux incorrect" at its line.
void FormTextToBinary(InputStream& in, OutputStream& out);

// The same, wrapped as a form file: resource header, then the object stream. The stream is
// built in memory first, since the header holds its size; `out` receives nothing when the
// text fails.
void FormTextToResource(InputStream& in, OutputStream& out);

} // namespace qb::formconv
