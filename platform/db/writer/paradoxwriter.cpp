// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/writer/paradoxwriter.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/littleendian.h"
#include "platform/db/paradoxvalues.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace qb {

namespace {

// Writes a Paradox table from front to back, one block in memory at a time. The constructor checks
// the layout, fixes the header's size and creates the files; append() encodes values into the
// current block, and flushBlock() writes a full one behind the space kept for the header. Long
// memo values go to the .MB file as soon as they are encoded, since the record needs their offset.
// finish() must come last: it writes the final block, then the header with its now known counts,
// then the .VAL file, and commits the table and its memo file.
constexpr std::size_t blobPointer = 10;
// The .MB file grows in whole multiples of this, so the low byte of every block's offset is zero;
// encodeBlob puts its own byte there.
constexpr std::uint64_t chunk = 4096;

// Highest byte first, keeping only the low `bytes` bytes of v: putBig(p, 0x8001, 2) writes 80 01.
// Together with the flipped sign bits used below, numbers then sort correctly when their bytes are
// compared as unsigned.
void putBig(unsigned char* p, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
}

void writeAt(int fd, const void* data, std::size_t length, std::uint64_t offset) {
    if (!writeAllAt(fd, data, length, offset)) {
        throw EInOutError::fromErrno(errno);
    }
}

// The optional keeps ownership of the file; the descriptor returned is only for writeAt. Failures
// are turned into EInOutError, so callers meet the same exception type as from a failed write.
int create(std::optional<ReplacingFile>& file, const std::string& path) {
    try {
        file.emplace(path, ReplacingFile::Options{0644, false});
    } catch (const ReplacingFile::Failure& failure) {
        throw EInOutError::fromErrno(failure.error());
    }
    return file->fd();
}

void commit(std::optional<ReplacingFile>& file) {
    try {
        file->commit();
    } catch (const ReplacingFile::Failure& failure) {
        throw EInOutError::fromErrno(failure.error());
    }
}

std::string companion(const std::string& path, std::string_view extension) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot counts only after the last slash: "/a.b/ITEMS.DB" gives "/a.b/ITEMS.MB", but
    // "/a.b/ITEMS" keeps its directory's dot and only gains the extension.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? path.substr(0, dot)
                                 : path;
    return stem + std::string(extension);
}

// Bytes the column takes in a record. The column's size is checked and used only for texts, bytes,
// BCD and large objects; the other types have a fixed width and ignore it.
std::uint16_t widthOf(const ParadoxColumn& column) {
    auto sized = [&](int low, int high) {
        if (column.size < low || column.size > high) {
            throw std::invalid_argument("column size out of range: " + column.name);
        }
        return static_cast<std::uint16_t>(column.size);
    };
    switch (column.type) {
    case ParadoxType::Alpha:
    case ParadoxType::Bytes:
        return sized(1, 255);
    case ParadoxType::Short:
        return 2;
    case ParadoxType::Date:
    case ParadoxType::Long:
    case ParadoxType::Time:
    case ParadoxType::AutoInc:
        return 4;
    case ParadoxType::Currency:
    case ParadoxType::Number:
    case ParadoxType::Timestamp:
        return 8;
    case ParadoxType::Logical:
        return 1;
    case ParadoxType::Bcd:
        // Called only for its range check. For BCD the size is the number of decimals, and the
        // width is 17 whatever it is: one head byte and 16 bytes of two digits.
        sized(0, 32);
        return 17;
    default: // large objects
        // The leader, then ten bytes for offset (4), length (4) and a number (2). The limit of 245
        // keeps the sum within 255, which sizeByteOf has to fit into one byte.
        return static_cast<std::uint16_t>(sized(0, 245) + blobPointer);
    }
}

// For BCD the header must carry the decimals, since the width is the same for all such columns: 4
// decimals store 4, not 17.
std::uint8_t sizeByteOf(const ParadoxColumn& column, std::uint16_t width) {
    return column.type == ParadoxType::Bcd ? static_cast<std::uint8_t>(column.size)
                                           : static_cast<std::uint8_t>(width);
}

void putFlippedDouble(unsigned char* out, double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    // Positive values get the sign bit set and negative ones have all bits inverted, so larger
    // numbers have larger bytes. 1.0 goes from 3FF0... to BFF0..., -1.0 from BFF0... to 400F
    // FFFF..., and 0.0 becomes 8000..., which differs from the all-zero NULL.
    bits = (bits >> 63) == 0 ? bits | (std::uint64_t{1} << 63) : ~bits;
    putBig(out, bits, 8);
}

// "-12.345" as packed decimal digits with `decimals` fraction digits (extra fraction
// digits are cut).
void putBcd(unsigned char* out, std::string_view text, int decimals) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    std::string whole(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? "" : text.substr(point + 1));
    // Pads or cuts to the column's decimals: with 2 decimals, "3" becomes "30" and "345" becomes
    // "34", without rounding.
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    std::string digits = whole + fraction;
    if (digits.size() > 32 || digits.find_first_not_of("0123456789") != std::string::npos) {
        throw std::invalid_argument("BCD value does not fit: " + std::string(text));
    }
    // Leading zeros bring the number to 32 digits, so the decimal point falls at the same place in
    // every value of the column.
    digits.insert(0, 32 - digits.size(), '0');
    // 0x80 marks a value that is not negative, 0x40 is always set, and the decimals, at most 32,
    // fit below it. "-12.345" with 3 decimals gives 0x43, the positive number 0xC3.
    out[0] = static_cast<unsigned char>((negative ? 0x00 : 0x80) | 0x40 | decimals);
    for (int i = 0; i < 16; ++i) {
        auto byte =
            static_cast<unsigned char>(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0'));
        // Negative digits are inverted for the same sorting reason as in putFlippedDouble: the
        // final bytes 01 23 45 of "-12.345" are stored as FE DC BA.
        out[1 + i] = negative ? static_cast<unsigned char>(~byte) : byte;
    }
}

} // namespace

ParadoxValue ParadoxValue::null() {
    return {};
}

// Takes the bytes as they are, without converting between code pages. Large objects and Bytes
// columns are read from the same member.
ParadoxValue ParadoxValue::text(std::string bytes) {
    ParadoxValue v;
    v.kind_ = Kind::Bytes;
    v.bytes_ = std::move(bytes);
    return v;
}

ParadoxValue ParadoxValue::integer(std::int32_t value) {
    ParadoxValue v;
    v.kind_ = Kind::Integer;
    v.integer_ = value;
    return v;
}

ParadoxValue ParadoxValue::number(double value) {
    ParadoxValue v;
    v.kind_ = Kind::Double;
    v.double_ = value;
    return v;
}

ParadoxValue ParadoxValue::logical(bool value) {
    ParadoxValue v;
    v.kind_ = Kind::Logical;
    v.integer_ = value ? 1 : 0;
    return v;
}

ParadoxValue ParadoxValue::date(int year, int month, int day) {
    return integer(paradoxDayFromCivil(year, month, day));
}

ParadoxValue ParadoxValue::day(std::int32_t day) {
    return integer(day);
}

ParadoxValue ParadoxValue::time(int hour, int minute, int second, int millisecond) {
    // Milliseconds since midnight: 01:10:12 is (1 * 60 + 10) * 60 + 12 = 4212 seconds, stored as
    // 4212000.
    return integer(((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
}

ParadoxValue ParadoxValue::milliseconds(std::int32_t milliseconds) {
    return integer(milliseconds);
}

ParadoxValue ParadoxValue::timestamp(int year, int month, int day, int hour, int minute,
                                     int second) {
    // Held as a double before multiplying, because the milliseconds of even 25 days exceed a
    // 32-bit integer. The day number is the one date() uses.
    const double days = paradoxDayFromCivil(year, month, day);
    return number(days * millisecondsPerDay + ((hour * 60.0 + minute) * 60 + second) * 1000);
}

ParadoxValue ParadoxValue::timestampMilliseconds(double milliseconds) {
    return number(milliseconds);
}

// The text is only kept here. It is parsed in putBcd, which knows the column's decimals, so a
// malformed number throws from append().
ParadoxValue ParadoxValue::decimal(std::string text) {
    ParadoxValue v;
    v.kind_ = Kind::Decimal;
    v.bytes_ = std::move(text);
    return v;
}

ParadoxWriter::ParadoxWriter(std::string path, std::vector<ParadoxColumn> columns,
                             ParadoxWriterOptions options)
    : path_(std::move(path)), columns_(std::move(columns)), options_(options) {
    if (columns_.empty() || columns_.size() > 255 || options_.blockSizeKb < 1 ||
        options_.blockSizeKb > 32 || options_.version < 0x03 || options_.version > 0x0C) {
        throw std::invalid_argument("table layout out of range");
    }
    std::uint32_t recordSize = 0;
    for (const ParadoxColumn& column : columns_) {
        widths_.push_back(widthOf(column));
        recordSize += widths_.back();
    }
    blockSize_ = static_cast<std::uint32_t>(options_.blockSizeKb) * 1024;
    // Each block begins with a 6-byte head, and a record cannot continue in the next block.
    // Checking the 32-bit sum first also makes the narrowing to 16 bits below lossless.
    if (recordSize > blockSize_ - 6) {
        throw std::invalid_argument("record larger than a block");
    }
    recordSize_ = static_cast<std::uint16_t>(recordSize);
    // Whole records per block: 71-byte records in 32 KB give (32768 - 6) / 71 = 461. The check
    // above makes this at least 1.
    capacity_ = (blockSize_ - 6) / recordSize_;
    block_.assign(blockSize_, 0);
    // Built here only for its length, which depends on columns, path and options but not on the
    // counts, so finish() gets the same length again. It needs widths_ filled, and it throws for
    // an oversized header before any file is created.
    headerSize_ = static_cast<std::uint16_t>(buildHeader().size());

    db_ = create(dbFile_, path_);
    const bool hasBlobs = std::any_of(columns_.begin(), columns_.end(),
                                      [](const auto& c) { return isParadoxBlob(c.type); });
    if (hasBlobs) {
        mb_ = create(mbFile_, companion(path_, ".MB"));
        // The first chunk of the .MB file is its own header block, so values start at offset 4096.
        unsigned char head[chunk] = {};
        head[0] = 0; // header block
        le::store16(head + 1, 1);
        writeAt(mb_, head, sizeof head, 0);
        mbSize_ = chunk;
    }
}

// Does not finish the table: unless finish() was called, the table and memo files are never
// committed.
ParadoxWriter::~ParadoxWriter() = default;

void ParadoxWriter::encodeBlob(const ParadoxColumn& column, const std::string& value,
                               unsigned char* out) {
    const std::size_t leader = static_cast<std::size_t>(column.size);
    if (value.empty()) {
        return; // NULL: all zero
    }
    const auto length = static_cast<std::uint32_t>(value.size());
    // A value that fits the leader stays in the record. The offset remains zero and nothing goes
    // to the .MB file; with a leader of 10, the length of a 4-byte value is stored at out + 14.
    if (value.size() <= leader) {
        std::memcpy(out, value.data(), value.size());
        le::store32(out + leader + 4, length);
        return;
    }
    // The leader holds the first bytes of the value; for a Graphic, of the picture after its
    // 8-byte prefix.
    std::string_view shown = value;
    if (column.type == ParadoxType::Graphic && value.size() > 8 &&
        value.compare(0, 4, "\x01\x00\x00\x01", 4) == 0) {
        shown.remove_prefix(8);
    }
    std::memcpy(out, shown.data(), std::min(leader, shown.size()));

    // Rounds up, counting the block's 9-byte head: 4087 bytes still fit one chunk, 4088 need two.
    // The whole value is stored, a Graphic's prefix included.
    const std::uint64_t chunks = (9 + value.size() + chunk - 1) / chunk;
    // The chunk count has 16 bits and the offset 32. The first limit also rejects any value whose
    // length was shortened by the cast to 32 bits above.
    if (chunks > 0xFFFF || mbSize_ > 0xFFFFFF00u) {
        throw std::invalid_argument("memo too large");
    }
    std::string block(chunks * chunk, '\0');
    auto* b = reinterpret_cast<unsigned char*>(block.data());
    b[0] = 2;
    le::store16(b + 1, static_cast<std::uint16_t>(chunks));
    le::store32(b + 3, length);
    le::store16(b + 7, 1);
    std::memcpy(b + 9, value.data(), value.size());
    writeAt(mb_, block.data(), block.size(), mbSize_);

    // The offset is a multiple of 4096, so its low byte is free to take 0xFF: the first value, at
    // 0x1000, is stored as 0x10FF.
    le::store32(out + leader, static_cast<std::uint32_t>(mbSize_) | 0xFF);
    le::store32(out + leader + 4, length);
    le::store16(out + leader + 8, 1);
    // Moves on only after the write has succeeded, so this is always the offset of the next block.
    mbSize_ += block.size();
}

// The column's type decides which member of the value is read, not the value's kind, so a value
// must be made by the factory that suits its column.
void ParadoxWriter::encode(const ParadoxColumn& column, const ParadoxValue& value,
                           unsigned char* out) {
    if (value.kind() == ParadoxValue::Kind::Null) {
        return; // the record starts zeroed
    }
    const auto width = widthOf(column);
    switch (column.type) {
    case ParadoxType::Alpha:
    case ParadoxType::Bytes:
        // Longer texts are cut to the width; shorter ones leave the zeros already in the record.
        // An empty text is therefore stored just like NULL.
        std::memcpy(out, value.bytes().data(), std::min<std::size_t>(width, value.bytes().size()));
        return;
    case ParadoxType::Short:
        // Flipping the sign bit makes negative numbers sort first: 1 becomes 80 01, -1 becomes 7F
        // FF, and 0 becomes 80 00, distinct from NULL.
        putBig(out, (static_cast<std::uint64_t>(value.integerValue()) & 0xFFFF) ^ 0x8000, 2);
        return;
    case ParadoxType::Long:
    case ParadoxType::AutoInc:
    case ParadoxType::Date:
    case ParadoxType::Time:
        if (column.type == ParadoxType::AutoInc) {
            // Remembers the highest number used, which buildHeader stores for versions from 5 on.
            autoIncrement_ =
                std::max(autoIncrement_, static_cast<std::int32_t>(value.integerValue()));
        }
        putBig(out, (static_cast<std::uint64_t>(value.integerValue()) & 0xFFFFFFFF) ^ 0x80000000,
               4);
        return;
    case ParadoxType::Number:
    case ParadoxType::Currency:
    case ParadoxType::Timestamp:
        putFlippedDouble(out, value.doubleValue());
        return;
    case ParadoxType::Logical:
        // False is 0x80 and not 0, because a zero byte means NULL.
        out[0] = value.integerValue() ? 0x81 : 0x80;
        return;
    case ParadoxType::Bcd:
        putBcd(out, value.bytes(), column.size);
        return;
    default:
        encodeBlob(column, value.bytes(), out);
        return;
    }
}

void ParadoxWriter::append(const std::vector<ParadoxValue>& record) {
    if (finished_ || record.size() != columns_.size()) {
        throw std::invalid_argument("record does not match the columns");
    }
    // A full block waits until another record arrives, because its head must name the next block,
    // and only then is it certain that there is one.
    if (inBlock_ == capacity_) {
        // The current block is number blocks_ + 1 and the next blocks_ + 2. At 0xFFFE the latter
        // would be 0x10000, which wraps to 0 in 16 bits, the mark of the last block.
        if (blocks_ == 0xFFFE) {
            throw std::invalid_argument("too many blocks");
        }
        flushBlock(static_cast<std::uint16_t>(blocks_ + 2));
    }
    unsigned char* out = block_.data() + 6 + std::size_t{inBlock_} * recordSize_;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        encode(columns_[i], record[i], out);
        out += widths_[i];
    }
    ++inBlock_;
    ++recordCount_;
}

// Block numbers start at 1, and a 0 as next or previous means there is none. The block must hold
// at least one record, as both callers make sure.
void ParadoxWriter::flushBlock(std::uint16_t next) {
    const auto number = static_cast<std::uint16_t>(blocks_ + 1);
    le::store16(block_.data(), next);
    le::store16(block_.data() + 2, static_cast<std::uint16_t>(number - 1u));
    // The offset of the last record from the first, not the bytes in use: three records of 71
    // bytes give 142.
    le::store16(block_.data() + 4, static_cast<std::uint16_t>((inBlock_ - 1) * recordSize_));
    writeAt(db_, block_.data(), block_.size(), headerSize_ + std::uint64_t{blocks_} * blockSize_);
    blocks_ = number;
    inBlock_ = 0;
    // encode leaves the bytes of NULLs and the rest of short texts untouched, so without this the
    // old block's data would show through in the new one.
    std::fill(block_.begin(), block_.end(), 0);
}

std::string ParadoxWriter::buildHeader() const {
    const std::uint8_t v = options_.version;
    const bool extended = v >= 0x05;
    const std::size_t n = columns_.size();
    const std::size_t fieldArray = extended ? 0x78 : 0x58;

    std::string tail; // after the field array
    tail.append(4 + 4 * n, '\0');
    // Without a slash, rfind gives npos and adding 1 wraps to 0, which takes the whole path as the
    // name.
    std::string tableName = path_.substr(path_.rfind('/') + 1);
    const std::size_t area = v == 0x0C ? 261 : 79;
    // Pads with zeros or cuts, so the column names after it begin at a fixed distance from the
    // field array.
    tableName.resize(area, '\0');
    tail += tableName;
    for (const ParadoxColumn& column : columns_) {
        tail += column.name;
        tail += '\0';
    }
    if (extended) {
        for (std::size_t i = 1; i <= n; ++i) {
            char number[2];
            le::store16(number, static_cast<std::uint16_t>(i));
            tail.append(number, sizeof number);
        }
        tail += options_.codePage == 1252 ? "ANSIINTL" : "ascii";
        tail += '\0';
    }
    std::size_t size = fieldArray + 2 * n + tail.size();
    if (v >= 0x04) {
        // Rounds up to whole 2 KB from version 4 on, so 2100 bytes become 4096; version 3 headers
        // keep their exact size.
        size = (size + 2047) / 2048 * 2048;
    }
    if (size > 0xFFFF) {
        throw std::invalid_argument("header too large");
    }

    std::string header(size, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    le::store16(h + 0x00, recordSize_);
    le::store16(h + 0x02, static_cast<std::uint16_t>(size));
    h[0x04] = options_.keyFields > 0 ? 0 : 2;
    h[0x05] = static_cast<unsigned char>(options_.blockSizeKb);
    le::store32(h + 0x06, recordCount_);
    le::store16(h + 0x0A, blocks_);
    le::store16(h + 0x0C, blocks_);
    // The first block's number, or 0 in a table without records, where no block is written.
    le::store16(h + 0x0E, blocks_ > 0 ? 1 : 0);
    le::store16(h + 0x10, blocks_);
    le::store16(h + 0x21, static_cast<std::uint16_t>(n));
    le::store16(h + 0x23, static_cast<std::uint16_t>(options_.keyFields));
    le::store32(h + 0x25, extended ? 0xFF00FF00u : 0);
    h[0x29] = options_.codePage == 1252 ? 0x62 : 0x00;
    h[0x39] = v;
    le::store16(h + 0x3A, blocks_);
    le::store16(h + 0x3E, 0x0F1F);
    if (extended) {
        le::store32(h + 0x49, static_cast<std::uint32_t>(autoIncrement_));
        le::store16(h + 0x58, static_cast<std::uint16_t>(0x0100u + v));
        le::store16(h + 0x5A, static_cast<std::uint16_t>(0x0100u + v));
        le::store16(h + 0x64, static_cast<std::uint16_t>(n + 1));
        le::store16(h + 0x6A, options_.codePage);
    }
    // Two bytes a column, type and size byte, in the same order as the names in the tail.
    for (std::size_t i = 0; i < n; ++i) {
        h[fieldArray + 2 * i] = static_cast<unsigned char>(columns_[i].type);
        h[fieldArray + 2 * i + 1] = sizeByteOf(columns_[i], widths_[i]);
    }
    std::memcpy(h + fieldArray + 2 * n, tail.data(), tail.size());
    return header;
}

void ParadoxWriter::writeVal() const {
    std::vector<std::size_t> required;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].required) {
            required.push_back(i);
        }
    }
    // Without required columns no .VAL file is created.
    if (required.empty()) {
        return;
    }
    constexpr std::size_t first = 0x35;
    constexpr std::size_t record = 0x1C;
    // One 28-byte entry per required column after the first 53 bytes: two columns give 53 + 2 * 28
    // = 109 bytes. Their count fits its single byte since a table has at most 255 columns.
    std::string val(first + record * required.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(val.data());
    p[0] = 0x09;
    p[1] = options_.version;
    p[2] = static_cast<unsigned char>(required.size());
    le::store32(p + 0x09, static_cast<std::uint32_t>(val.size()));
    for (std::size_t i = 0; i < required.size(); ++i) {
        unsigned char* r = p + first + record * i;
        // Counted from 0, unlike the field numbers in the table's header, which start at 1.
        r[0] = static_cast<unsigned char>(required[i]);
        r[2] = 1;
    }
    std::optional<ReplacingFile> file;
    writeAt(create(file, companion(path_, ".VAL")), val.data(), val.size(), 0);
    commit(file);
}

void ParadoxWriter::finish() {
    // A second call does nothing.
    if (finished_) {
        return;
    }
    if (inBlock_ > 0) {
        // The last block, full or not, names 0 as its next. A table without records skips this and
        // consists of its header alone.
        flushBlock(0);
    }
    const std::string header = buildHeader();
    // Goes into the space flushBlock left free at the start of the file. Written earlier, it would
    // hold outdated record and block counts.
    writeAt(db_, header.data(), header.size(), 0);
    // Comes before the commits, so if the .VAL file cannot be written, the table and its memo file
    // stay uncommitted.
    writeVal();
    commit(dbFile_);
    if (mbFile_) {
        commit(mbFile_);
    }
    db_ = -1;
    mb_ = -1;
    finished_ = true;
}

} // namespace qb
