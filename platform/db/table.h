// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"
#include "platform/db/codepage.h"
#include "platform/db/field.h"
#include "platform/db/fielddefs.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A Paradox table read through the database layer: named by an alias (DatabaseName) and a
// file (TableName), opened and closed through Active, read record after record, with the
// default fields and the field definitions of its columns.
namespace qb {

class ParadoxReader;
struct DisplayFormats;
class Session;

class TTable {
public:
    // `session` resolves alias names; without one, DatabaseName must be a directory.
    explicit TTable(const Session* session = nullptr);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // An alias, or a directory. Ignored when TableName holds a directory of its own.
    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name) { databaseName_ = std::move(name); }
    // A file name, in the directory of DatabaseName, or a path (it holds a "/"). A name
    // without an extension gets ".DB" (or ".db"). Changes take effect at the next opening.
    const std::string& tableName() const { return tableName_; }
    void setTableName(std::string name) { tableName_ = std::move(name); }

    // The code page of the table's texts and names: 0 (the default) follows the table's
    // header, with the OEM page for tables that record none; another number overrides a
    // header known to be wrong. Takes effect at the next opening, which refuses a page the
    // system does not know.
    int codePage() const { return codePage_; }
    void setCodePage(int number) { codePage_ = number; }

    // The settings display texts are formatted with: FormatSettings::current() unless set.
    // The object must outlive the table's use of it. Its formats are read when the table
    // opens, or when other settings are set while it is open.
    void setFormatSettings(const FormatSettings* settings);
    const FormatSettings& formatSettings() const;

    // Opening a table that is open changes nothing. Opening reads and checks the whole
    // structure and raises EDatabaseError: "Propriété TableName manquante" for no table name,
    // an unknown alias, a missing file, a file that is not a table, a damaged or an encrypted
    // table; the table then stays closed. Opening makes the default fields and the field
    // definitions and moves to the first record. Closing drops the fields.
    bool active() const { return reader_ != nullptr; }
    void setActive(bool active);
    void open();
    void close();

    // The file the open table was read from.
    const std::string& filePath() const { return filePath_; }

    // Moves to the first record, or to the following one. End of data (eof) is true in an
    // empty table and once next() has gone past the last record, which stays current.
    void first();
    void next();
    bool eof() const { return eof_; }
    std::uint32_t recordCount() const;

    // The default fields, in the table's field order; only while the table is open.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    TField& field(int index) const;
    // By name, ignoring the case of ASCII letters; nullptr / EDatabaseError when missing.
    TField* findField(std::string_view name) const;
    TField& fieldByName(std::string_view name) const;

    const TFieldDefs& fieldDefs() const { return fieldDefs_; }

private:
    friend class TField;
    std::string resolvePath() const;
    const unsigned char* currentRecord() const; // nullptr when there is none
    const ParadoxReader& reader() const;        // raises when closed
    const TextDecoder& text() const { return *text_; }
    const DisplayFormats& displayFormats() const { return *formats_; }

    const Session* session_;
    const FormatSettings* settings_ = nullptr;
    std::string databaseName_;
    std::string tableName_;
    int codePage_ = 0;
    std::string filePath_;
    std::unique_ptr<ParadoxReader> reader_;
    std::optional<TextDecoder> text_;
    std::unique_ptr<DisplayFormats> formats_;
    std::vector<std::unique_ptr<TField>> fields_;
    TFieldDefs fieldDefs_;
    bool eof_ = true;
};

} // namespace qb
