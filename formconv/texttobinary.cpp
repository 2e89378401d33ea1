// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/texttobinary.h"

#include "formconv/bufferedio.h"
#include "formconv/extended.h"
#include "formconv/formerrors.h"
#include "formconv/memorystreams.h"
#include "formconv/objectstream.h"
#include "formconv/textscanner.h"
#include "platform/core/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qb::formconv {

namespace {

constexpr std::size_t kMaxShortString = 255;
constexpr std::uint64_t kMaxBinaryLength = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxStringLength = std::numeric_limits<std::uint32_t>::max();

// What each byte of a quoted piece stands for in a wide string: Windows-1252, its five
// unassigned bytes taken as the control characters of the same value.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::uint16_t windows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

std::optional<std::int64_t> readInteger(std::string_view text) {
    std::size_t i = 0;
    if (text[0] == '$') {
        std::uint64_t value = 0;
        for (i = 1; i < text.size(); ++i) {
            const char c = text[i];
            const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > std::numeric_limits<std::uint32_t>::max()) {
                return std::nullopt;
            }
        }
        if (text.size() == 1) {
            return std::nullopt;
        }
        // Hexadecimal gives the 32-bit pattern: $FFFFFFFF is -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    const bool negative = text[0] == '-';
    i = negative ? 1 : 0;
    if (i == text.size()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    // Eighteen digits never pass 64 bits: the common case goes without a check per digit.
    constexpr std::size_t kDigitsWithinRange = 18;
    if (text.size() - i <= kDigitsWithinRange) {
        for (; i < text.size(); ++i) {
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < text.size(); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (limit - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

// An amount with at most four decimals, in units of 1/10,000, within 64 bits.
std::optional<std::int64_t> readCurrency(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        ++i;
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t value = 0;
    const auto addDigit = [&](char c) {
        if (c < '0' || c > '9') {
            return false;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
        return true;
    };
    const std::size_t wholeStart = i;
    while (i < text.size() && text[i] != '.') {
        if (!addDigit(text[i++])) {
            return std::nullopt;
        }
    }
    if (i == wholeStart) {
        return std::nullopt;
    }
    std::size_t decimals = 0;
    if (i < text.size()) {
        for (++i; i < text.size(); ++i, ++decimals) {
            if (decimals == 4 || !addDigit(text[i])) {
                return std::nullopt;
            }
        }
    }
    for (; decimals < 4; ++decimals) {
        if (!addDigit('0')) {
            return std::nullopt;
        }
    }
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

// Identifiers joined by ".", a property's path or a component of another module, cut to the
// 255 bytes of a short string as they are joined; held in room of that size.
class DottedName {
public:
    void assign(std::string_view first) {
        length_ = 0;
        append(first);
    }
    void append(std::string_view part) {
        const std::size_t count = std::min(part.size(), kMaxShortString - length_);
        copyBytes(bytes_.data() + length_, part.data(), count);
        length_ += count;
    }
    std::string_view text() const { return {bytes_.data(), length_}; }

private:
    std::array<char, kMaxShortString> bytes_{};
    std::size_t length_ = 0;
};

class BinaryWriter {
public:
    // Reads the first token; a text that fails there has had nothing written.
    BinaryWriter(InputStream& in, OutputStream& out) : out_(out), in_(in) {}

    void convert() {
        out_.writeAll([this] {
            out_.put(kSignature);
            convertObject();
        });
    }

private:
    // The flags of an object whose keyword is the current token; nothing when the token does
    // not start an object. `inherited` and `inline` start one unless a "=" or a "." follows,
    // which makes them a property's name.
    std::optional<std::uint8_t> objectKeyword() {
        if (in_.isKeyword("OBJECT")) {
            return 0;
        }
        const bool inherited = in_.isKeyword("INHERITED");
        if (!inherited && !in_.isKeyword("INLINE")) {
            return std::nullopt;
        }
        const unsigned char next = in_.peekChar();
        if (next == '=' || next == '.') {
            return std::nullopt;
        }
        return inherited ? kObjectInherited : kObjectInline;
    }

    void convertObject() {
        std::optional<std::uint8_t> flags = objectKeyword();
        if (!flags) {
            in_.fail(qb::formatMessage(messages::expected, {"OBJECT"}));
        }
        enter();
        in_.next();
        std::string className(expectIdentifier());
        std::string objectName;
        in_.next();
        if (in_.isChar(':')) {
            // "object Name: TClass": the first identifier was the object's name.
            in_.next();
            objectName = std::exchange(className, std::string(expectIdentifier()));
            in_.next();
        }
        if (in_.isChar('[')) {
            const std::int32_t position = readBracketedInteger();
            out_.put(static_cast<char>(kObjectFlagMark | *flags | kObjectHasPosition));
            putIntegerValue(position);
        } else if (*flags != 0) {
            out_.put(static_cast<char>(kObjectFlagMark | *flags));
        }
        putShortString(std::string_view(className).substr(0, kMaxNameLength));
        putShortString(std::string_view(objectName).substr(0, kMaxNameLength));
        while (!in_.isKeyword("END") && !objectKeyword()) {
            convertProperty();
        }
        out_.put(static_cast<char>(ValueTag::End));
        while (!in_.isKeyword("END")) {
            convertObject();
            in_.next();
        }
        out_.put(static_cast<char>(ValueTag::End));
        leave();
    }

    // "[N]" after an object's class or a collection's "item"; the token after "]" is current.
    std::int32_t readBracketedInteger() {
        in_.next();
        if (in_.kind() != TokenKind::Integer || in_.suffix() != 0) {
            in_.fail(messages::invalidPropertyValue);
        }
        const std::optional<std::int64_t> value = readInteger(in_.text());
        if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
            *value > std::numeric_limits<std::int32_t>::max()) {
            throw qb::EConvertError::notInteger(in_.text());
        }
        in_.next();
        if (!in_.isChar(']')) {
            in_.fail(qb::formatMessage(messages::charExpected, {"]"}));
        }
        in_.next();
        return static_cast<std::int32_t>(*value);
    }

    void convertProperty() {
        const std::string_view name = expectIdentifier();
        std::optional<TextScanner::PlainValue> value = in_.plainValueAfterName();
        if (value && putPlainLine(*value)) {
            // The lines after it are mostly plain too: they are read and written in one loop,
            // with no token of their own and no trip through the object's loop.
            while ((value = in_.nextPlainLine())) {
                if (!putPlainLine(*value)) {
                    in_.readLineAgain();
                    return;
                }
            }
            in_.passPlainValue();
            return;
        }
        // A plain name, the most common, goes straight from the token; and then mostly " = ",
        // passed without a token of its own.
        putShortString(in_.peekChar() != '.' ? name : readPath());
        if (in_.nextPast('=')) {
            convertValue();
            return;
        }
        in_.next();
        in_.fail(qb::formatMessage(messages::charExpected, {"="}));
    }

    // A line the scanner read whole, written as the general way writes its kinds; false, with
    // nothing written, for an integer out of range, left to the general way for its message.
    bool putPlainLine(const TextScanner::PlainValue& value) {
        if (value.kind == TokenKind::Integer) {
            const std::optional<std::int64_t> integer = readInteger(value.text);
            if (!integer) {
                return false;
            }
            putShortString(value.name);
            putIntegerValue(*integer);
            return true;
        }
        putShortString(value.name);
        // A dotted identifier never spells False, True or nil: putIdentifier() gives it the
        // one tag the general way gives it.
        if (value.kind == TokenKind::String) {
            putString(value.text, in_.wideUnits());
        } else {
            putIdentifier(value.text);
        }
        return true;
    }

    // A property path: identifiers joined by ".", blanks allowed between them, cut to 255
    // bytes; its last identifier is current. Each "." is passed without a token of its own.
    std::string_view readPath() {
        dotted_.assign(expectIdentifier());
        while (in_.nextPast('.')) {
            dotted_.append(".");
            dotted_.append(expectIdentifier());
        }
        return dotted_.text();
    }

    void convertValue() {
        switch (in_.kind()) {
        case TokenKind::Identifier:
            convertIdentifier();
            break;
        case TokenKind::String:
            convertString();
            break;
        case TokenKind::Integer:
            if (in_.suffix() != 0) {
                putSuffixed();
            } else {
                putInteger();
            }
            break;
        case TokenKind::Float:
            if (in_.suffix() != 0) {
                putSuffixed();
            } else {
                putExtended();
            }
            break;
        case TokenKind::Char:
            if (in_.isChar('[')) {
                convertSet();
            } else if (in_.isChar('(')) {
                convertList();
            } else if (in_.isChar('{')) {
                convertBinary();
            } else if (in_.isChar('<')) {
                convertCollection();
            } else {
                in_.fail(messages::invalidPropertyValue);
            }
            break;
        case TokenKind::EndOfText:
            in_.fail(messages::invalidPropertyValue);
        }
        in_.next();
    }

    // An identifier value, or a component of another module: identifiers joined by ".".
    void convertIdentifier() {
        if (in_.peekChar() == '.') {
            dotted_.assign(in_.text());
            while (in_.nextPast('.')) {
                dotted_.append(".");
                dotted_.append(expectIdentifier());
            }
            putTagged(ValueTag::Ident, dotted_.text());
        } else {
            putIdentifier(in_.text());
        }
    }

    // An identifier value of one word: False, True and nil, spelled exactly so, have a kind
    // of their own.
    void putIdentifier(std::string_view text) {
        if (text == "False") {
            putTag(ValueTag::False);
        } else if (text == "True") {
            putTag(ValueTag::True);
        } else if (text == "nil") {
            putTag(ValueTag::Nil);
        } else {
            putTagged(ValueTag::Ident, text);
        }
    }

    // String tokens joined by "+", on one line or many, make one string; its kind comes from
    // the whole: wide when any "#n" is above 255, else bytes, long past 255 of them. A string
    // of one token, the most common, is written straight from the token.
    void convertString() {
        if (in_.peekChar() != '+') {
            putString(in_.text(), in_.wideUnits());
            return;
        }
        string_.clear();
        wideUnits_.clear();
        for (;;) {
            const std::size_t base = string_.size();
            if (in_.text().size() > kMaxStringLength - base) {
                in_.fail(messages::invalidPropertyValue);
            }
            string_ += in_.text();
            for (const TextScanner::WideUnit& unit : in_.wideUnits()) {
                wideUnits_.push_back({base + unit.offset, unit.unit});
            }
            if (in_.peekChar() != '+') {
                break;
            }
            in_.next();
            in_.next();
            if (in_.kind() != TokenKind::String) {
                in_.fail(messages::invalidPropertyValue);
            }
        }
        putString(string_, wideUnits_);
    }

    void putString(std::string_view bytes, const std::vector<TextScanner::WideUnit>& units) {
        bool wide = false;
        for (const TextScanner::WideUnit& unit : units) {
            wide = wide || unit.unit > 0xFF;
        }
        if (wide) {
            putWideString(bytes, units);
        } else if (bytes.size() <= kMaxShortString) {
            putTagged(ValueTag::String, bytes);
        } else {
            putTagged(ValueTag::LongString, bytes.size(), 4);
            out_.put(bytes);
        }
    }

    // Each byte is widened to its unit first, then the "#n" that stand for themselves are put
    // over theirs: a wide string's plain runs are mostly shorter than a group of eight, and a
    // check for the next "#n" at each byte cost more than writing the string twice there.
    void putWideString(std::string_view bytes, const std::vector<TextScanner::WideUnit>& units) {
        putTagged(ValueTag::WideString, bytes.size(), 4);
        auto special = units.begin();
        constexpr std::size_t kUnitsAtOnce = kStreamBufferSize / 2;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t count = std::min(kUnitsAtOnce, bytes.size() - at);
            char* const room = out_.room(2 * count);
            widen(bytes.data() + at, count, room);
            for (; special != units.end() && special->offset < at + count; ++special) {
                putUnit(room + 2 * (special->offset - at), special->unit);
            }
            at += count;
            out_.commit(2 * count);
        }
    }

    // `count` bytes to their Windows-1252 units; eight at a time while no byte of the group is
    // one of the 32 that the table maps elsewhere.
    static void widen(const char* from, std::size_t count, char* to) {
        std::size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; i + 8 <= count; i += 8) {
                std::uint64_t eight;
                std::memcpy(&eight, from + i, sizeof eight);
                // A byte from 0x80 to 0x9F has its top three bits at 100: only those give a
                // zero byte here, found by the usual zero-byte test.
                const std::uint64_t top3 = (eight & 0xE0E0E0E0E0E0E0E0ULL) ^ 0x8080808080808080ULL;
                if (((top3 - 0x0101010101010101ULL) & ~top3 & 0x8080808080808080ULL) != 0) {
                    for (std::size_t j = i; j < i + 8; ++j) {
                        putUnit(to + 2 * j, windows1252(static_cast<unsigned char>(from[j])));
                    }
                    continue;
                }
                const std::array<std::uint64_t, 2> units16 = {spreadToUnits(eight),
                                                              spreadToUnits(eight >> 32)};
                std::memcpy(to + 2 * i, units16.data(), 16);
            }
        }
        for (; i < count; ++i) {
            putUnit(to + 2 * i, windows1252(static_cast<unsigned char>(from[i])));
        }
    }

    static void putUnit(char* to, std::uint16_t unit) {
        to[0] = static_cast<char>(unit & 0xFF);
        to[1] = static_cast<char>(unit >> 8);
    }
    // The low four bytes of `four`, each widened to a little-endian 16-bit unit.
    static std::uint64_t spreadToUnits(std::uint64_t four) {
        std::uint64_t units = four & 0xFFFFFFFFULL;
        units = (units | (units << 16)) & 0x0000FFFF0000FFFFULL;
        return (units | (units << 8)) & 0x00FF00FF00FF00FFULL;
    }

    void convertSet() {
        putTag(ValueTag::Set);
        in_.next();
        if (!in_.isChar(']')) {
            // Each "," passed without a token of its own.
            for (;;) {
                putShortString(expectIdentifier());
                if (!in_.nextPast(',')) {
                    break;
                }
            }
            in_.next();
            if (!in_.isChar(']')) {
                in_.fail(qb::formatMessage(messages::charExpected, {","}));
            }
        }
        putShortString({});
    }

    void convertList() {
        enter();
        putTag(ValueTag::List);
        in_.next();
        while (!in_.isChar(')')) {
            convertValue();
        }
        out_.put(static_cast<char>(ValueTag::End));
        leave();
    }

    // "<", items "item" or "item [N]" holding properties up to their "end", then ">".
    void convertCollection() {
        enter();
        putTag(ValueTag::Collection);
        in_.next();
        bool first = true;
        while (!in_.isChar('>')) {
            if (!in_.isKeyword("ITEM")) {
                if (first) {
                    in_.fail(qb::formatMessage(messages::expected, {"ITEM"}));
                }
                in_.fail(qb::formatMessage(messages::charExpected, {">"}));
            }
            enter();
            in_.next();
            if (in_.isChar('[')) {
                putIntegerValue(readBracketedInteger());
            }
            out_.put(static_cast<char>(kItemStart));
            while (!in_.isKeyword("END")) {
                convertProperty();
            }
            out_.put(static_cast<char>(ValueTag::End));
            in_.next();
            leave();
            first = false;
        }
        out_.put(static_cast<char>(ValueTag::End));
        leave();
    }

    // The length goes first in the stream but is known last: a placeholder is written and
    // filled in at the "}", so that the data streams through and is never held whole.
    void convertBinary() {
        putTag(ValueTag::Binary);
        const std::uint64_t lengthAt = out_.written();
        out_.putBytes("\0\0\0\0", 4);
        std::uint64_t length = 0;
        // Each run of digits is decoded straight into the output buffer.
        while (const std::size_t count = in_.nextBinaryChunk(
                   reinterpret_cast<std::uint8_t*>(out_.room(TextScanner::kMaxBinaryChunk)))) {
            length += count;
            if (length > kMaxBinaryLength) {
                in_.fail(messages::invalidBinary);
            }
            out_.commit(count);
        }
        const std::array<std::uint8_t, 4> bytes =
            littleEndian32(static_cast<std::uint32_t>(length));
        out_.overwrite(lengthAt, bytes.data(), bytes.size());
    }

    void putInteger() {
        const std::optional<std::int64_t> value = readInteger(in_.text());
        if (!value) {
            throw qb::EConvertError::notInteger(in_.text());
        }
        putIntegerValue(*value);
    }

    // The narrowest tag that holds the value.
    void putIntegerValue(std::int64_t value) {
        if (value >= -128 && value <= 127) {
            putTagged(ValueTag::Int8, static_cast<std::uint64_t>(value), 1);
        } else if (value >= -32768 && value <= 32767) {
            putTagged(ValueTag::Int16, static_cast<std::uint64_t>(value), 2);
        } else if (value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max()) {
            putTagged(ValueTag::Int32, static_cast<std::uint64_t>(value), 4);
        } else {
            putTagged(ValueTag::Int64, static_cast<std::uint64_t>(value), 8);
        }
    }

    // A number with "s" (single), "c" (currency) or "d" (date); one that does not read as its
    // kind is a wrong value of the property.
    void putSuffixed() {
        const std::string_view text = in_.text();
        switch (in_.suffix()) {
        case 's':
            if (const std::optional<std::uint32_t> bits = textToSingle(text)) {
                putTagged(ValueTag::Single, *bits, 4);
                return;
            }
            break;
        case 'd':
            if (const std::optional<std::uint64_t> bits = textToDouble(text)) {
                putTagged(ValueTag::Date, *bits, 8);
                return;
            }
            break;
        default:
            if (const std::optional<std::int64_t> units = readCurrency(text)) {
                putTagged(ValueTag::Currency, static_cast<std::uint64_t>(*units), 8);
                return;
            }
            break;
        }
        in_.fail(messages::invalidPropertyValue);
    }

    void putExtended() {
        const std::optional<Extended80> value = textToExtended(in_.text());
        if (!value) {
            throw qb::EConvertError::notFloat(in_.text());
        }
        std::array<std::uint8_t, kExtendedSize> bytes{};
        encodeExtended(*value, bytes.data());
        putTag(ValueTag::Extended);
        out_.putBytes(bytes.data(), bytes.size());
    }

    // The current token's text, valid up to the next token.
    std::string_view expectIdentifier() {
        if (in_.kind() != TokenKind::Identifier) {
            in_.fail(messages::identifierExpected);
        }
        return in_.text();
    }

    void putTag(ValueTag tag) { out_.put(static_cast<char>(tag)); }

    // Short strings are never longer than their length byte tells: names and tokens are cut
    // to it before they get here.
    void putShortString(std::string_view bytes) {
        char* at = out_.room(1 + kMaxShortString);
        at[0] = static_cast<char>(bytes.size());
        copyBytes(at + 1, bytes.data(), bytes.size());
        out_.commit(1 + bytes.size());
    }

    // A tag and its short string, or a tag and its `size` little-endian bytes, in one piece of
    // room: most values are one of these.
    void putTagged(ValueTag tag, std::string_view bytes) {
        char* at = out_.room(2 + kMaxShortString);
        at[0] = static_cast<char>(tag);
        at[1] = static_cast<char>(bytes.size());
        copyBytes(at + 2, bytes.data(), bytes.size());
        out_.commit(2 + bytes.size());
    }
    void putTagged(ValueTag tag, std::uint64_t value, int size) {
        char* at = out_.room(1 + sizeof value);
        at[0] = static_cast<char>(tag);
        for (int i = 0; i < size; ++i) {
            at[1 + i] = static_cast<char>(value >> (8 * i));
        }
        out_.commit(1 + static_cast<std::size_t>(size));
    }

    static std::array<std::uint8_t, 4> littleEndian32(std::uint32_t value) {
        return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    }

    void enter() {
        if (++nesting_ > kMaxNesting) {
            in_.fail(messages::invalidStreamFormat);
        }
    }
    void leave() { --nesting_; }

    // Held here rather than by reference: every byte written could alias a reference's
    // target, and the scanner's and the writer's state would be fetched through one more
    // load each time. The writer comes first, as it is made before the first token is read.
    BufferedWriter out_;
    TextScanner in_;
    int nesting_ = 0;
    // The property path or dotted identifier, and the string value being read, kept between
    // properties so that their room is made once.
    DottedName dotted_;
    std::string string_;
    std::vector<TextScanner::WideUnit> wideUnits_;
};

} // namespace

void FormTextToBinary(InputStream& in, OutputStream& out) {
    BinaryWriter(in, out).convert();
}

void FormTextToResource(InputStream& in, OutputStream& out) {
    // The header's size field has 32 bits; a larger stream cannot be described.
    BlockOutputStream memory(std::numeric_limits<std::uint32_t>::max());
    FormTextToBinary(in, memory);

    // The root's class name follows the signature, after the root's flag byte and position
    // when it has them. The stream is our own, so it holds all of these.
    std::array<std::uint8_t, kSignature.size() + 2 + 4 + 1 + 255> head{};
    memory.read(0, head.data(), head.size());
    std::size_t at = kSignature.size();
    if (head[at] >= kObjectFlagMark) {
        const bool hasPosition = (head[at] & kObjectHasPosition) != 0;
        ++at;
        if (hasPosition) {
            const auto tag = static_cast<ValueTag>(head[at]);
            at += 1 + (tag == ValueTag::Int8 ? 1 : tag == ValueTag::Int16 ? 2 : 4);
        }
    }
    const std::size_t nameLength = head[at];
    std::string header;
    header += static_cast<char>(kResourceTypeMarker);
    header += static_cast<char>(kResourceTypeRawData & 0xFF);
    header += static_cast<char>(kResourceTypeRawData >> 8);
    for (std::size_t i = 0; i < nameLength; ++i) {
        header += qb::asciiUpper(static_cast<char>(head[at + 1 + i]));
    }
    header += '\0';
    header += static_cast<char>(kResourceMemoryFlags & 0xFF);
    header += static_cast<char>(kResourceMemoryFlags >> 8);
    const auto size = static_cast<std::uint32_t>(memory.position());
    for (int shift = 0; shift < 32; shift += 8) {
        header += static_cast<char>(size >> shift);
    }
    if (out.write(header.data(), header.size()) != header.size()) {
        throw qb::EWriteError();
    }
    memory.writeTo(out);
}

} // namespace qb::formconv
