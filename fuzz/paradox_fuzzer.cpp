// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds outside bytes to the Paradox reader as a .DB, optionally followed by its .MB and its
// .VAL after the marker lines "\n--MB--\n" and "\n--VAL--\n". Every record is walked and every
// value shown and, for large objects, read; a refusal is a qb::Error, anything else (a crash,
// a read out of bounds, a hang) is a fault.
#include "platform/core/errors.h"
#include "platform/db/bytesource.h"
#include "platform/db/codepage.h"
#include "platform/db/paradoxdisplay.h"
#include "platform/db/paradoxreader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

std::string_view cutAt(std::string_view& rest, std::string_view marker) {
    const auto at = rest.find(marker);
    if (at == std::string_view::npos) {
        const std::string_view all = rest;
        rest = {};
        return all;
    }
    const std::string_view before = rest.substr(0, at);
    rest.remove_prefix(at + marker.size());
    return before;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view db = cutAt(rest, "\n--MB--\n");
    std::string_view mb = cutAt(rest, "\n--VAL--\n");
    std::string_view val = rest;
    if (db.find("\n--VAL--\n") != std::string_view::npos) {
        // A .VAL without a .MB.
        std::string_view dbRest = db;
        db = cutAt(dbRest, "\n--VAL--\n");
        val = dbRest;
        mb = {};
    }
    try {
        qb::ParadoxReader reader(
            std::make_unique<qb::MemoryByteSource>(db, "fuzz.db"),
            mb.empty() ? nullptr : std::make_unique<qb::MemoryByteSource>(mb, "fuzz.db"),
            val.empty() ? nullptr : std::make_unique<qb::MemoryByteSource>(val, "fuzz.db"),
            "fuzz.db");
        const qb::ParadoxHeader& header = reader.header();
        const qb::CodePage* page = qb::tableCodePage(header.codePage);
        const qb::TextDecoder text(page ? *page : qb::oemCodePage());
        const qb::FormatSettings settings = qb::FormatSettings::french();
        const qb::DisplayFormats formats(settings);
        const qb::DisplayContext context{formats, text};
        std::string out;
        for (bool more = reader.first(); more; more = reader.next()) {
            for (const qb::ParadoxField& field : header.fields) {
                out.clear();
                qb::appendDisplayText(out, field, reader.record(), context);
                if (qb::isParadoxBlob(field.type) && !qb::isNullValue(field, reader.record())) {
                    try {
                        out = reader.readBlob(field, reader.record());
                    } catch (const qb::Error&) {
                    }
                }
            }
        }
    } catch (const qb::Error&) {
    }
    return 0;
}
