// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/texttobinary.h"

#include "formconv/bufferedio.h"
#include "formconv/extended.h"
#include "formconv/formerrors.h"
#include "formconv/memorystreams.h"
#include "formconv/objectstream.h"
#include "formconv/textscanner.h"
#include "formconv/valuewriter.h"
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

constexpr std::uint64_t kMaxBinaryLength = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxStringLength = std::numeric_limits<std::uint32_t>::max();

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
            // A form text holds one form: a second object or a stray line after the root's
            // end would otherwise be lost without a word.
            if (!in_.onlyBlanksFollow()) {
                in_.fail(messages::invalidStreamFormat);
            }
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

    // An object's name, class and position after its keyword, read token by token.
    void convertObjectHeader(std::uint8_t flags) {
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
            out_.put(static_cast<char>(kObjectFlagMark | flags | kObjectHasPosition));
            putIntegerValue(out_, position);
        } else if (flags != 0) {
            out_.put(static_cast<char>(kObjectFlagMark | flags));
        }
        putShortString(out_, std::string_view(className).substr(0, kMaxNameLength));
        putShortString(out_, std::string_view(objectName).substr(0, kMaxNameLength));
    }

    void convertObject() {
        std::optional<std::uint8_t> flags = objectKeyword();
        if (!flags) {
            in_.fail(qb::formatMessage(messages::expected, {"OBJECT"}));
        }
        enter();
        if (!in_.writePlainObjectHeader(out_, *flags)) {
            convertObjectHeader(*flags);
        }
        while (!in_.isKeyword("END") && !objectKeyword()) {
            convertProperty(false);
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

    // A property of an object, or of a collection's item (`inItem`).
    void convertProperty(bool inItem) {
        const std::string_view name = expectIdentifier();
        // The lines after a plain one are mostly plain too: they are read and written in one
        // loop, with no token of their own and no trip through the object's or the item's
        // loop; an item's plain lines go on into the next item's.
        if (in_.writePlainLines(out_, inItem)) {
            return;
        }
        // A plain name, the most common, goes straight from the token; and then mostly " = ",
        // passed without a token of its own.
        putShortString(out_, in_.peekChar() != '.' ? name : readPath());
        if (in_.nextPast('=')) {
            convertValue();
            return;
        }
        in_.next();
        in_.fail(qb::formatMessage(messages::charExpected, {"="}));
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
            putTagged(out_, ValueTag::Ident, dotted_.text());
        } else {
            putIdentifier(out_, in_.text());
        }
    }

    // String tokens joined by "+", on one line or many, make one string; its kind comes from
    // the whole: wide when any "#n" is above 255, else bytes, long past 255 of them. A string
    // of one token, the most common, is written straight from the token.
    void convertString() {
        if (in_.peekChar() != '+') {
            putString(out_, in_.text(), in_.wideUnits());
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
        putString(out_, string_, wideUnits_);
    }

    void convertSet() {
        putTag(out_, ValueTag::Set);
        in_.next();
        if (!in_.isChar(']')) {
            // Each "," passed without a token of its own.
            for (;;) {
                putShortString(out_, expectIdentifier());
                if (!in_.nextPast(',')) {
                    break;
                }
            }
            in_.next();
            if (!in_.isChar(']')) {
                in_.fail(qb::formatMessage(messages::charExpected, {","}));
            }
        }
        putShortString(out_, {});
    }

    void convertList() {
        enter();
        putTag(out_, ValueTag::List);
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
        putTag(out_, ValueTag::Collection);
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
                putIntegerValue(out_, readBracketedInteger());
            }
            out_.put(static_cast<char>(kItemStart));
            while (!in_.isKeyword("END")) {
                convertProperty(true);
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
        putTag(out_, ValueTag::Binary);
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
        putIntegerValue(out_, *value);
    }

    // A number with "s" (single), "c" (currency) or "d" (date); one that does not read as its
    // kind is a wrong value of the property.
    void putSuffixed() {
        const std::string_view text = in_.text();
        switch (in_.suffix()) {
        case 's':
            if (const std::optional<std::uint32_t> bits = textToSingle(text)) {
                putTagged(out_, ValueTag::Single, *bits, 4);
                return;
            }
            break;
        case 'd':
            if (const std::optional<std::uint64_t> bits = textToDouble(text)) {
                putTagged(out_, ValueTag::Date, *bits, 8);
                return;
            }
            break;
        default:
            if (const std::optional<std::int64_t> units = readCurrency(text)) {
                putTagged(out_, ValueTag::Currency, static_cast<std::uint64_t>(*units), 8);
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
        putTag(out_, ValueTag::Extended);
        out_.putBytes(bytes.data(), bytes.size());
    }

    // The current token's text, valid up to the next token.
    std::string_view expectIdentifier() {
        if (in_.kind() != TokenKind::Identifier) {
            in_.fail(messages::identifierExpected);
        }
        return in_.text();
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
