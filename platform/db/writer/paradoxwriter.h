// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/replacingfile.h"
#include "platform/db/paradoxheader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small writer of Paradox tables, for the sample tables, the tests and the benchmark: it
// writes what the reader reads (headers of versions 3.0 to 7, the block chain, every field
// type, NULLs, memos in the leader or in a block of the .MB of their own, Required flags in a
// .VAL), records streamed block by block so that memory stays flat in the record count. It
// writes no index (.PX) and no validity check but Required.
namespace qb {

struct ParadoxColumn {
    std::string name; // bytes in the table's code page
    ParadoxType type = ParadoxType::Alpha;
    // Alpha and Bytes: the length (1 to 255); BCD: the decimals (0 to 32); Memo, Binary,
    // FmtMemo, OLE and Graphic: the leader length (0 to 245); ignored for the other types.
    int size = 0;
    bool required = false;
};

struct ParadoxWriterOptions {
    std::uint8_t version = 0x0C;   // 0x03 (3.0), 0x04 (3.5), 0x09 (4.x), 0x0B (5.x), 0x0C (7.x)
    int blockSizeKb = 2;           // 1 to 32
    std::uint16_t codePage = 1252; // recorded from 4.x on
    int keyFields = 0;             // > 0 makes a keyed table; records are written as given
};

class ParadoxValue {
public:
    static ParadoxValue null();
    static ParadoxValue text(std::string bytes);     // Alpha, Bytes and large objects: stored bytes
    static ParadoxValue integer(std::int32_t value); // Short, Long, AutoInc
    static ParadoxValue number(double value);        // Number, Currency
    static ParadoxValue logical(bool value);
    static ParadoxValue date(int year, int month, int day);
    static ParadoxValue day(std::int32_t day); // days from 1 = 0001-01-01, unchecked
    static ParadoxValue time(int hour, int minute, int second, int millisecond = 0);
    static ParadoxValue milliseconds(std::int32_t milliseconds); // Time, unchecked
    static ParadoxValue timestamp(int year, int month, int day, int hour, int minute, int second);
    static ParadoxValue timestampMilliseconds(double milliseconds); // Timestamp, unchecked
    static ParadoxValue decimal(std::string text);                  // BCD: "-12.345"

    enum class Kind : std::uint8_t { Null, Bytes, Integer, Double, Logical, Decimal };
    Kind kind() const { return kind_; }
    const std::string& bytes() const { return bytes_; }
    std::int64_t integerValue() const { return integer_; }
    double doubleValue() const { return double_; }

private:
    Kind kind_ = Kind::Null;
    std::string bytes_;
    std::int64_t integer_ = 0;
    double double_ = 0;
};

class ParadoxWriter {
public:
    // Creates `path` (the .DB) and, when a column is a large object, the .MB beside it with
    // the same stem; a table with a Required column also gets a .VAL at finish(). Raises
    // EInOutError when a file cannot be created, std::invalid_argument for a layout the
    // format cannot hold.
    ParadoxWriter(std::string path, std::vector<ParadoxColumn> columns,
                  ParadoxWriterOptions options = {});
    ~ParadoxWriter();
    ParadoxWriter(const ParadoxWriter&) = delete;
    ParadoxWriter& operator=(const ParadoxWriter&) = delete;

    // One record, one value per column in column order.
    void append(const std::vector<ParadoxValue>& record);

    // Writes the last block, the header and the .VAL, and closes the files.
    void finish();

    std::uint32_t recordCount() const { return recordCount_; }

private:
    void encode(const ParadoxColumn& column, const ParadoxValue& value, unsigned char* out);
    void encodeBlob(const ParadoxColumn& column, const std::string& value, unsigned char* out);
    void flushBlock(std::uint16_t next);
    std::string buildHeader() const;
    void writeVal() const;

    std::string path_;
    std::vector<ParadoxColumn> columns_;
    std::vector<std::uint16_t> widths_;
    ParadoxWriterOptions options_;
    std::optional<ReplacingFile> dbFile_;
    std::optional<ReplacingFile> mbFile_;
    int db_ = -1;
    int mb_ = -1;
    std::uint64_t mbSize_ = 0;
    std::uint16_t recordSize_ = 0;
    std::uint16_t headerSize_ = 0;
    std::uint32_t blockSize_ = 0;
    std::uint32_t capacity_ = 0;
    std::vector<unsigned char> block_;
    std::uint32_t inBlock_ = 0;
    std::uint16_t blocks_ = 0; // written so far
    std::uint32_t recordCount_ = 0;
    std::int32_t autoIncrement_ = 0;
    bool finished_ = false;
};

} // namespace qb
