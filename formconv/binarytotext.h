// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"

// Binary form to text. Both conversions stop at the first fault with a qb::Error whose message
// the user reads ("Format de flux incorrect", "Erreur de lecture du flux", "Erreur d'écriture
// dans le flux"); the text written up to the fault stays in the output. The input is read up
// to the root object's final end marker and no further.
namespace qb::formconv {

// `in` is at the start of a form file (resource header, then object stream); it is read from
// there and moved forward past the header.
void FormResourceToText(InputStream& in, OutputStream& out);

// `in` is at the signature of an object stream.
void FormBinaryToText(InputStream& in, OutputStream& out);

} // namespace qb::formconv
