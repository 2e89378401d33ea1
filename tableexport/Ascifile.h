// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/datasource.h"
#include "tableexport/charsetconversion.h"

#include <string>

// The text file writer and the structure listing of the table export.
//
// TAsciiFile writes every record of the data source's table as one line of a text file:
// separated values (one item per visible field, the chosen separator between them, text
// items in double quotes) or fixed-width columns (each item fitted to its field's display
// width and alignment), with an optional first line of field labels and an optional
// conversion of every item between the ANSI and OEM character sets. Lines end with CR LF,
// the last one too, and nothing follows it.
//
// ExportStructure writes the table's field definitions instead: number, name, type, size
// and a mark for required fields, in right-aligned columns.
namespace qb::tableexport {

class ExportFile;

enum class TFileType {
    CSV,   // separated values
    Fixed, // fixed-width columns
};

class TAsciiFile {
public:
    TAsciiFile() = default;

    // Seven plain properties, read and written without side effects.
    TFileType fileType() const { return fileType_; }
    void setFileType(TFileType type) { fileType_ = type; }
    // Writes a line of field labels before the records.
    bool headers() const { return headers_; }
    void setHeaders(bool on) { headers_ = on; }
    // The output file; an existing file is replaced without a question.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    // The source of the records; not owned.
    TDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TDataSource* source) { dataSource_ = source; }
    // Separated files only: every item in double quotes, labels included, not only texts.
    bool quoteAll() const { return quoteAll_; }
    void setQuoteAll(bool on) { quoteAll_ = on; }
    // Separated files only: the one character written between two items, never converted.
    const std::string& separator() const { return separator_; }
    void setSeparator(std::string separator) { separator_ = std::move(separator); }
    // Applied to every item and label, never to separators or line ends.
    TConversion conversion() const { return conversion_; }
    void setConversion(TConversion conversion) { conversion_ = conversion; }
    // The bytes of every line, separators included: UTF-8 unless Windows-1252 is chosen.
    // Not applied with Ansi2Oem, whose items are bytes of the OEM page already.
    TEncoding encoding() const { return encoding_; }
    void setEncoding(TEncoding encoding) { encoding_ = encoding; }

    // Opens the data source's table, then creates the file and writes every record from the
    // first to the last. The table stays open, past its last record.
    //
    // Every failure reaches the caller as the exception of the layer that failed:
    // EDatabaseError when the table cannot be opened (the output file is then not touched),
    // EInOutError when the file cannot be created or a write fails (what was written before
    // stays on disk). A run that cannot start raises EExportError before anything is
    // touched: no data source or no dataset, an empty file name, a separated file whose
    // separator is not exactly one character, an output file that is one of the table's own
    // files.
    void Export();

    // As Export(), into `out` (standard output) in place of the file FileName names, which is
    // not read. `out` is flushed, not closed; the table is opened before anything is written.
    void ExportTo(ExportFile& out);

private:
    TTable& startRun() const;
    void writeRecords(TTable& table, ExportFile& out) const;

    TFileType fileType_ = TFileType::CSV;
    bool headers_ = true;
    std::string fileName_;
    TDataSource* dataSource_ = nullptr;
    bool quoteAll_ = false;
    std::string separator_ = ",";
    TConversion conversion_ = TConversion::None;
    TEncoding encoding_ = TEncoding::Utf8;
};

// The results of ExportStructure.
enum StructureResult : int {
    structureWritten = 0,
    structureNoFileName = 1,      // nothing was done
    structureCannotCreate = 2,    // nothing was written; the table was not opened, unless
                                  // the file turned out to be one of its own
    structureCannotOpenTable = 3, // the file holds the header line and an empty line
};

// Writes the listing of the data source's table structure into `fileName` and returns one
// of the codes above; the failures they name are not raised. The table is opened when it is
// closed, and closed at the end of every call that got as far as opening it, whether it was
// open before or not. A write failure once the file exists (disk full) is raised as
// EInOutError, the file keeping what was written. An output file that is one of the table's
// own files gives structureCannotCreate and is left as it was.
int ExportStructure(const std::string& fileName, const TDataSource& dataSource);

// The listing of the open `table`, written into `out` in `encoding`: what ExportStructure
// writes once the table is open and the file replaced.
void WriteStructure(ExportFile& out, const TTable& table, TEncoding encoding = TEncoding::Utf8);

} // namespace qb::tableexport
