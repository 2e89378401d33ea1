// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/charsetconversion.h"

#include "platform/core/text.h"
#include "platform/db/codepage.h"

namespace qb::tableexport {

// Appends text to `out` in another character set, behind what it already holds; pure ASCII is
// copied unchanged, since its bytes are the same in every page.
void appendConverted(std::string& out, std::string_view item, TConversion conversion) {
    if (conversion == TConversion::None || isAscii(item)) {
        out.append(item);
        return;
    }
    if (conversion == TConversion::Ansi2Oem) {
        out.append(fromUtf8(item, oemCodePage()));
        return;
    }
    // With page 850, a DOS "é" is byte 82, read as "‚" in 1252: the inner call gives back 82,
    // oemToAnsi makes it E9, and it leaves as a UTF-8 "é".
    const CodePage& ansi = CodePage::ansi();
    out.append(toUtf8(oemToAnsi(fromUtf8(item, ansi)), ansi));
}

void appendEncoded(std::string& out, std::string_view text, TEncoding encoding) {
    if (encoding == TEncoding::Utf8 || isAscii(text)) {
        out.append(text);
        return;
    }
    out.append(fromUtf8(text, CodePage::ansi()));
}

} // namespace qb::tableexport
