// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/texttobinary.h"

#include "formconv/bufferedio.h"
#include "formconv/extended.h"
#include "formconv/formerrors.h"
#include "formconv/memorystreams.h"
#include "formconv/objectstream.h"
#include "formconv/textscanner.h"
#include "platform/core/text.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace qb::formconv {

namespace {

constexpr std::size_t kMaxShortString = 255;
constexpr std::uint64_t kMaxBinaryLength = std::numeric_limits<std::uint32_t>::max();

std::optional<std::int32_t> readInteger(std::string_view text) {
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
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

class BinaryWriter {
public:
    BinaryWriter(TextScanner& in, BufferedWriter& out) : in_(in), out_(out) {}

    void convertRoot() {
        out_.put(kSignature);
        convertObject();
    }

private:
    void convertObject() {
        if (!in_.isKeyword("OBJECT")) {
            in_.fail(qb::formatMessage(messages::expected, {"OBJECT"}));
        }
        enter();
        in_.next();
        std::string className = expectIdentifier();
        std::string objectName;
        in_.next();
        if (in_.isChar(':')) {
            // "object Name: TClass": the first identifier was the object's name.
            in_.next();
            objectName = std::exchange(className, expectIdentifier());
            in_.next();
        }
        putShortString(std::string_view(className).substr(0, kMaxNameLength));
        putShortString(std::string_view(objectName).substr(0, kMaxNameLength));
        while (!in_.isKeyword("END") && !in_.isKeyword("OBJECT")) {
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

    void convertProperty() {
        std::string path = expectIdentifier();
        in_.next();
        while (in_.isChar('.')) {
            in_.next();
            path += '.';
            path += expectIdentifier();
            if (path.size() > kMaxShortString) {
                path.resize(kMaxShortString);
            }
            in_.next();
        }
        putShortString(path);
        if (!in_.isChar('=')) {
            in_.fail(qb::formatMessage(messages::charExpected, {"="}));
        }
        in_.next();
        convertValue();
    }

    void convertValue() {
        switch (in_.kind()) {
        case TokenKind::Identifier:
            if (in_.text() == "False") {
                putTag(ValueTag::False);
            } else if (in_.text() == "True") {
                putTag(ValueTag::True);
            } else {
                putTag(ValueTag::Ident);
                putShortString(in_.text());
            }
            break;
        case TokenKind::String:
            putTag(ValueTag::String);
            putShortString(in_.text());
            break;
        case TokenKind::Integer:
            putInteger();
            break;
        case TokenKind::Float:
            putExtended();
            break;
        case TokenKind::Char:
            if (in_.isChar('[')) {
                convertSet();
            } else if (in_.isChar('(')) {
                convertList();
            } else if (in_.isChar('{')) {
                convertBinary();
            } else {
                in_.fail(messages::invalidPropertyValue);
            }
            break;
        case TokenKind::EndOfText:
            in_.fail(messages::invalidPropertyValue);
        }
        in_.next();
    }

    void convertSet() {
        putTag(ValueTag::Set);
        in_.next();
        if (!in_.isChar(']')) {
            for (;;) {
                putShortString(expectIdentifier());
                in_.next();
                if (in_.isChar(']')) {
                    break;
                }
                if (!in_.isChar(',')) {
                    in_.fail(qb::formatMessage(messages::charExpected, {","}));
                }
                in_.next();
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
        const std::optional<std::int32_t> value = readInteger(in_.text());
        if (!value) {
            throw qb::EConvertError::notInteger(in_.text());
        }
        // The narrowest tag that holds the value.
        if (*value >= -128 && *value <= 127) {
            putTag(ValueTag::Int8);
            out_.put(static_cast<char>(*value));
        } else if (*value >= -32768 && *value <= 32767) {
            putTag(ValueTag::Int16);
            const auto bits = static_cast<std::uint16_t>(*value);
            out_.put(static_cast<char>(bits & 0xFF));
            out_.put(static_cast<char>(bits >> 8));
        } else {
            putTag(ValueTag::Int32);
            const std::array<std::uint8_t, 4> bytes =
                littleEndian32(static_cast<std::uint32_t>(*value));
            out_.putBytes(bytes.data(), bytes.size());
        }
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

    std::string expectIdentifier() {
        if (in_.kind() != TokenKind::Identifier) {
            in_.fail(messages::identifierExpected);
        }
        return std::string(in_.text());
    }

    void putTag(ValueTag tag) { out_.put(static_cast<char>(tag)); }

    void putShortString(std::string_view bytes) {
        out_.put(static_cast<char>(bytes.size()));
        out_.put(bytes);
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

    TextScanner& in_;
    BufferedWriter& out_;
    int nesting_ = 0;
};

} // namespace

void FormTextToBinary(InputStream& in, OutputStream& out) {
    BufferedWriter writer(out);
    try {
        TextScanner scanner(in);
        BinaryWriter(scanner, writer).convertRoot();
    } catch (...) {
        writer.flushAfterFailure();
        throw;
    }
    writer.flush();
}

void FormTextToResource(InputStream& in, OutputStream& out) {
    // The header's size field has 32 bits; a larger stream cannot be described.
    MemoryOutputStream memory(std::numeric_limits<std::uint32_t>::max());
    FormTextToBinary(in, memory);
    const std::string& stream = memory.bytes();

    const auto nameLength = static_cast<unsigned char>(stream[kSignature.size()]);
    std::string header;
    header += static_cast<char>(kResourceTypeMarker);
    header += static_cast<char>(kResourceTypeRawData & 0xFF);
    header += static_cast<char>(kResourceTypeRawData >> 8);
    for (const char c : std::string_view(stream).substr(kSignature.size() + 1, nameLength)) {
        header += qb::asciiUpper(c);
    }
    header += '\0';
    header += static_cast<char>(kResourceMemoryFlags & 0xFF);
    header += static_cast<char>(kResourceMemoryFlags >> 8);
    const auto size = static_cast<std::uint32_t>(stream.size());
    for (int shift = 0; shift < 32; shift += 8) {
        header += static_cast<char>(size >> shift);
    }
    if (out.write(header.data(), header.size()) != header.size() ||
        out.write(stream.data(), stream.size()) != stream.size()) {
        throw qb::EWriteError();
    }
}

} // namespace qb::formconv
