// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/Ascifile.h"

#include "platform/core/errors.h"
#include "platform/db/fieldtypes.h"
#include "platform/db/table.h"
#include "tableexport/exportfile.h"
#include "tableexport/textcolumns.h"

#include <optional>
#include <string>

namespace qb::tableexport {

namespace {

// Writes the field structure of a table as a text listing: one line of headings, a blank line,
// then a line of right-aligned columns for each field definition. ExportStructure opens the output
// file first and the table second, and replaces the old content only after checking that the file
// does not belong to that table. It returns a code for the way the run ended, while WriteStructure
// does the writing for an open table and closes the file.
constexpr std::string_view lineEnd = "\r\n";

// The column widths of the listing, in characters.
constexpr std::size_t numberWidth = 4;
constexpr std::size_t nameWidth = 30;
constexpr std::size_t typeWidth = 10;
constexpr std::size_t sizeWidth = 5;
constexpr std::size_t requiredWidth = 7;

std::string headerLines() {
    std::string lines;
    appendRightAligned(lines, "Num", numberWidth);
    appendRightAligned(lines, "Name", nameWidth);
    appendRightAligned(lines, "Type", typeWidth);
    appendRightAligned(lines, "Size", sizeWidth);
    appendRightAligned(lines, "Req.", requiredWidth);
    lines.append(lineEnd);
    // The second line end leaves the blank line between the headings and the first field.
    lines.append(lineEnd);
    return lines;
}

std::string fieldLine(const TFieldDef& def) {
    std::string line;
    appendRightAligned(line, std::to_string(def.fieldNo), numberWidth);
    appendRightAligned(line, def.name, nameWidth);
    appendRightAligned(line, fieldTypeName(def.dataType), typeWidth);
    appendRightAligned(line, std::to_string(def.size), sizeWidth);
    // The line of a field that is not required stops after its size, without padding: 4 + 30 + 10
    // + 5 = 49 characters when every value fits its column, against 56 with the "X".
    if (def.required) {
        appendRightAligned(line, "X", requiredWidth);
    }
    line.append(lineEnd);
    return line;
}

// Closes the table on every way out of the listing once it got as far as opening it.
class ClosesTable {
public:
    explicit ClosesTable(TTable* table) : table_(table) {}
    ~ClosesTable() {
        if (table_) {
            table_->close();
        }
    }
    ClosesTable(const ClosesTable&) = delete;
    ClosesTable& operator=(const ClosesTable&) = delete;

private:
    TTable* table_;
};

} // namespace

// Only failures to create the file, open the table or replace the content become codes. An Error
// raised while the listing is being written passes through to the caller, after the table has been
// closed.
int ExportStructure(const std::string& fileName, const TDataSource& dataSource) {
    if (fileName.empty()) {
        return structureNoFileName;
    }
    std::optional<ExportFile> out;
    try {
        out.emplace(fileName);
    } catch (const Error&) {
        return structureCannotCreate;
    }

    TTable* table = dataSource.dataSet();
    // Declared after out and so destroyed before it. A data source without a dataset gives null
    // here, and then nothing is closed.
    const ClosesTable closing(table);
    bool opened = false;
    if (table) {
        try {
            table->setActive(true);
            opened = true;
        } catch (const Error&) {
            // The listing reports it by its code and still writes its header.
        }
    }
    // The file was opened keeping its bytes, so refusing here loses nothing.
    if (opened && out->belongsToTable(table->filePath())) {
        return structureCannotCreate;
    }
    try {
        out->replace();
    } catch (const Error&) {
        return structureCannotCreate;
    }

    if (opened) {
        WriteStructure(*out, *table);
        return structureWritten;
    }
    out->write(headerLines());
    out->close();
    return structureCannotOpenTable;
}

void WriteStructure(ExportFile& out, const TTable& table, TEncoding encoding) {
    std::string encoded;
    // One buffer serves all the lines; it has to be emptied each time because appendEncoded adds
    // to what is already there.
    const auto write = [&](const std::string& lines) {
        encoded.clear();
        appendEncoded(encoded, lines, encoding);
        out.write(encoded);
    };
    write(headerLines());
    for (const TFieldDef& def : table.fieldDefs()) {
        write(fieldLine(def));
    }
    out.close();
}

} // namespace qb::tableexport
