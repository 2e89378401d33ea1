// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/table.h"

#include "platform/core/pathstatus.h"
#include "platform/core/text.h"
#include "platform/db/aliases.h"
#include "platform/db/dberrors.h"
#include "platform/db/paradoxdisplay.h"
#include "platform/db/paradoxreader.h"

namespace qb {

namespace {

std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty()) {
        return name;
    }
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

} // namespace

TTable::TTable(const Session* session) : session_(session) {
}

TTable::~TTable() = default;

void TTable::setFormatSettings(const FormatSettings* settings) {
    settings_ = settings;
    // A closed table has no formats, and open() will build them from the settings in force then.
    // An open one must rebuild them here, since they were made from the former settings.
    if (formats_) {
        formats_ = std::make_unique<DisplayFormats>(formatSettings());
    }
}

const FormatSettings& TTable::formatSettings() const {
    return settings_ ? *settings_ : FormatSettings::current();
}

std::string TTable::resolvePath() const {
    if (tableName_.empty()) {
        throw dbErrors::missingTableName();
    }
    std::string path = tableName_;
    if (tableName_.find('/') == std::string::npos && !databaseName_.empty()) {
        std::string directory;
        if (session_ && session_->hasAlias(databaseName_)) {
            directory = session_->aliasDirectory(databaseName_);
            if (directory.empty()) {
                throw dbErrors::aliasWithoutPath(databaseName_);
            }
            if (!isDirectory(directory)) {
                throw dbErrors::aliasDirectoryMissing(databaseName_, directory);
            }
        } else if (isDirectory(databaseName_)) {
            directory = databaseName_;
        } else {
            throw dbErrors::unknownAlias(databaseName_);
        }
        path = join(directory, tableName_);
    }
    const auto slash = path.rfind('/');
    const bool hasExtension =
        path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
    if (!hasExtension) {
        path += pathExists(path + ".DB") || !pathExists(path + ".db") ? ".DB" : ".db";
    }
    return path;
}

void TTable::setActive(bool active) {
    if (active) {
        open();
    } else {
        close();
    }
}

void TTable::open() {
    if (reader_) {
        return;
    }
    const std::string path = resolvePath();
    std::unique_ptr<ParadoxReader> reader = ParadoxReader::open(path);
    const ParadoxHeader& header = reader->header();

    const int pageNumber = codePage_ != 0 ? codePage_ : header.codePage;
    const CodePage* page = tableCodePage(pageNumber);
    if (!page) {
        throw dbErrors::unknownCodePage(path, pageNumber);
    }
    const TextDecoder text(*page);

    std::vector<std::unique_ptr<TField>> fields;
    TFieldDefs defs;
    fields.reserve(header.fields.size());
    defs.reserve(header.fields.size());
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const ParadoxField& column = header.fields[i];
        std::string name;
        text.append(name, column.name);
        const DefaultFieldLayout layout = defaultFieldLayout(column);
        defs.push_back({static_cast<int>(i) + 1, name, layout.type, layout.size, column.required});
        fields.push_back(
            std::make_unique<TField>(*this, column, static_cast<int>(i), std::move(name)));
    }

    // Nothing above changed the table: a failure leaves it closed as it was.
    filePath_ = path;
    text_.emplace(text);
    formats_ = std::make_unique<DisplayFormats>(formatSettings());
    fieldDefs_ = std::move(defs);
    fields_ = std::move(fields);
    reader_ = std::move(reader);
    eof_ = !reader_->first();
}

void TTable::close() {
    // Destroys the fields, so references and pointers obtained from field() or findField() dangle
    // from here on.
    fields_.clear();
    reader_.reset();
    text_.reset();
    formats_.reset();
    eof_ = true;
}

void TTable::first() {
    if (!reader_) {
        throw dbErrors::closedDataset();
    }
    eof_ = !reader_->first();
}

void TTable::next() {
    if (!reader_) {
        throw dbErrors::closedDataset();
    }
    // Once at the end the reader is not asked to advance again, so further calls change nothing.
    if (!eof_) {
        eof_ = !reader_->next();
    }
}

std::uint32_t TTable::recordCount() const {
    return reader().header().recordCount;
}

TField& TTable::field(int index) const {
    if (!reader_) {
        throw dbErrors::closedDataset();
    }
    if (index < 0 || index >= fieldCount()) {
        throw EListError::indexOutOfBounds();
    }
    return *fields_[static_cast<std::size_t>(index)];
}

TField* TTable::findField(std::string_view name) const {
    // Searched in table order, so of two names that differ only in case the first wins. A closed
    // table has no fields and gives nullptr, not an error.
    for (const auto& field : fields_) {
        const std::string& candidate = field->fieldName();
        if (equalsIgnoringAsciiCase(candidate, name)) {
            return field.get();
        }
    }
    return nullptr;
}

TField& TTable::fieldByName(std::string_view name) const {
    if (!reader_) {
        throw dbErrors::closedDataset();
    }
    TField* field = findField(name);
    if (!field) {
        throw dbErrors::fieldNotFound(name);
    }
    return *field;
}

const unsigned char* TTable::currentRecord() const {
    return reader_ ? reader_->record() : nullptr;
}

const ParadoxReader& TTable::reader() const {
    if (!reader_) {
        throw dbErrors::closedDataset();
    }
    return *reader_;
}

} // namespace qb
