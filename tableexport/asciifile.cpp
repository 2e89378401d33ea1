// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/Ascifile.h"

#include "platform/db/table.h"
#include "tableexport/exporterrors.h"
#include "tableexport/exportfile.h"
#include "tableexport/textcolumns.h"

#include <string_view>
#include <vector>

namespace qb::tableexport {

namespace {

constexpr std::string_view lineEnd = "\r\n";

// What a large object is written as: its value is never read, since a memo or a picture
// does not fit in a line of text.
constexpr std::string_view invalidFieldText = "\"Invalid Field\"";

enum class Group {
    Text,        // always quoted in a separated file
    Number,      // quoted only when every item is
    LargeObject, // written as invalidFieldText
};

Group groupOf(TFieldType type) {
    switch (type) {
    case ftUnknown:
    case ftString:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return Group::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return Group::Number;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
        return Group::LargeObject;
    }
    return Group::Text;
}

// A visible field with what its column needs, read once per run.
struct Column {
    const TField* field;
    Group group;
    std::size_t width;
    TAlignment alignment;
    bool ascii; // its texts' bytes are their characters
};

std::vector<Column> visibleColumns(const TTable& table) {
    std::vector<Column> columns;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const TField& field = table.field(i);
        if (!field.visible()) {
            continue;
        }
        // Widths above 255 are kept: only default fields are bound to 255, and a wider
        // column set on purpose should not wrap around to a narrow one.
        const int width = field.displayWidth() < 0 ? 0 : field.displayWidth();
        columns.push_back({&field, groupOf(field.dataType()), static_cast<std::size_t>(width),
                           field.alignment(), field.displayTextsAreAscii()});
    }
    return columns;
}

// Builds the lines of one run. Items that need no conversion go straight into the line;
// the others are made in a scratch text first.
class LineBuilder {
public:
    LineBuilder(const TAsciiFile& settings, std::vector<Column> columns)
        : settings_(settings), columns_(std::move(columns)) {}

    const std::string& separatedHeader() {
        line_.clear();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            appendSeparatorBefore(i);
            const std::string& label = columns_[i].field->displayLabel();
            if (settings_.quoteAll()) {
                item_.assign(1, '"').append(label).append(1, '"');
                appendConverted(line_, item_, settings_.conversion());
            } else {
                appendConverted(line_, label, settings_.conversion());
            }
        }
        return endLine();
    }

    const std::string& separatedRecord() {
        line_.clear();
        const bool convert = settings_.conversion() != TConversion::None;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            appendSeparatorBefore(i);
            const Column& column = columns_[i];
            if (column.group == Group::LargeObject) {
                line_.append(invalidFieldText);
                continue;
            }
            const bool quoted = column.group == Group::Text || settings_.quoteAll();
            std::string& target = convert ? item_ : line_;
            if (convert) {
                item_.clear();
            }
            if (quoted) {
                target += '"';
            }
            column.field->appendDisplayText(target);
            if (quoted) {
                target += '"';
            }
            if (convert) {
                appendConverted(line_, item_, settings_.conversion());
            }
        }
        return endLine();
    }

    const std::string& fixedHeader() {
        line_.clear();
        for (const Column& column : columns_) {
            appendFixed(column, column.field->displayLabel());
        }
        return endLine();
    }

    const std::string& fixedRecord() {
        line_.clear();
        for (const Column& column : columns_) {
            if (column.group == Group::LargeObject) {
                appendFixed(column, invalidFieldText);
                continue;
            }
            if (settings_.conversion() == TConversion::None) {
                const std::size_t start = line_.size();
                column.field->appendDisplayText(line_);
                if (column.ascii) {
                    fitAsciiTail(line_, start, column.width, column.alignment);
                } else {
                    fitTail(line_, start, column.width, column.alignment);
                }
                continue;
            }
            value_.clear();
            column.field->appendDisplayText(value_);
            appendFixed(column, value_);
        }
        return endLine();
    }

private:
    void appendSeparatorBefore(std::size_t index) {
        if (index == 0) {
            return;
        }
        // Most separators are one byte: no call to copy it.
        if (separator_.size() == 1) {
            line_ += separator_[0];
        } else {
            line_.append(separator_);
        }
    }

    void appendFixed(const Column& column, std::string_view text) {
        if (settings_.conversion() == TConversion::None) {
            appendFitted(line_, text, column.width, column.alignment);
            return;
        }
        item_.clear();
        appendFitted(item_, text, column.width, column.alignment);
        appendConverted(line_, item_, settings_.conversion());
    }

    const std::string& endLine() {
        for (const char byte : lineEnd) {
            line_ += byte;
        }
        if (!encode_) {
            return line_;
        }
        encoded_.clear();
        appendEncoded(encoded_, line_, settings_.encoding());
        return encoded_;
    }

    const TAsciiFile& settings_;
    std::vector<Column> columns_;
    const std::string& separator_ = settings_.separator();
    // Items of Ansi2Oem are OEM bytes already, never read as UTF-8.
    const bool encode_ =
        settings_.encoding() != TEncoding::Utf8 && settings_.conversion() != TConversion::Ansi2Oem;
    std::string line_;
    std::string encoded_;
    std::string item_;
    std::string value_;
};

TTable& dataSetOf(const TDataSource* source) {
    if (!source || !source->dataSet()) {
        throw EExportError(std::string(messages::missingDataSource));
    }
    return *source->dataSet();
}

} // namespace

TTable& TAsciiFile::startRun() const {
    TTable& table = dataSetOf(dataSource_);
    if (fileType_ == TFileType::CSV && !isSingleCharacter(separator_)) {
        throw EExportError(std::string(messages::badSeparator));
    }
    return table;
}

void TAsciiFile::Export() {
    dataSetOf(dataSource_);
    if (fileName_.empty()) {
        throw EExportError(std::string(messages::missingFileName));
    }
    TTable& table = startRun();
    table.setActive(true);
    ExportFile out(fileName_);
    if (out.belongsToTable(table.filePath())) {
        throw EExportError(formatMessage(messages::tableFile, {fileName_}));
    }
    out.replace();
    writeRecords(table, out);
}

void TAsciiFile::ExportTo(ExportFile& out) {
    TTable& table = startRun();
    table.setActive(true);
    // Standard output sent into the table's own file (">>" in a shell) would write into it.
    if (out.belongsToTable(table.filePath())) {
        throw EExportError(formatMessage(messages::tableFile, {table.filePath()}));
    }
    writeRecords(table, out);
}

void TAsciiFile::writeRecords(TTable& table, ExportFile& out) const {
    const bool separated = fileType_ == TFileType::CSV;
    LineBuilder lines(*this, visibleColumns(table));
    if (headers_) {
        out.write(separated ? lines.separatedHeader() : lines.fixedHeader());
    }
    for (table.first(); !table.eof(); table.next()) {
        out.write(separated ? lines.separatedRecord() : lines.fixedRecord());
    }
    out.close();
}

} // namespace qb::tableexport
