// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/binarytotext.h"

#include "formconv/bufferedio.h"
#include "formconv/extended.h"
#include "formconv/formerrors.h"
#include "formconv/objectstream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace qb::formconv {

namespace {

constexpr std::size_t kHeaderProbeSize = 79;
constexpr std::size_t kHeaderFixedSize = 10;
constexpr std::size_t kNameOffset = 3;
constexpr std::size_t kBinaryBytesPerLine = 32;
constexpr std::string_view kLineEnd = "\r\n";

// The deepest line: every object and list level, one more for binary data, two spaces each.
constexpr std::size_t kMaxIndent = 2 * (kMaxNesting + 1);
// Line breaks are copied in blocks of this size, past their end, into room that is there.
constexpr std::size_t kCopyBlock = 16;
constexpr std::size_t kLineBreakAndIndentSize = 2 + kMaxIndent + kCopyBlock;
constexpr std::array<char, kLineBreakAndIndentSize> makeLineBreakAndIndent() {
    std::array<char, kLineBreakAndIndentSize> text{};
    text[0] = '\r';
    text[1] = '\n';
    for (std::size_t i = 2; i < text.size(); ++i) {
        text[i] = ' ';
    }
    return text;
}
constexpr std::array<char, kLineBreakAndIndentSize> kLineBreakAndIndent = makeLineBreakAndIndent();

// The two hexadecimal digits of each byte value.
using HexPair = std::array<char, 2>;
constexpr std::array<HexPair, 256> makeHexPairs() {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<HexPair, 256> pairs{};
    for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
        pairs[byte] = {digits[byte >> 4], digits[byte & 15]};
    }
    return pairs;
}
constexpr std::array<HexPair, 256> kHexPairs = makeHexPairs();

// Four bytes to their eight digits in one 64-bit word, without table loads: the bytes are
// spread to 16-bit lanes, split into high and low nibbles, and each nibble n becomes
// '0' + n, plus 7 more from 10 up ('A' is '9' + 8).
std::uint64_t hexDigitsOfFour(std::uint32_t four) {
    std::uint64_t lanes = four;
    lanes = (lanes | (lanes << 16)) & 0x0000FFFF0000FFFFULL;
    lanes = (lanes | (lanes << 8)) & 0x00FF00FF00FF00FFULL;
    const std::uint64_t nibbles =
        ((lanes >> 4) & 0x000F000F000F000FULL) | ((lanes & 0x000F000F000F000FULL) << 8);
    const std::uint64_t letters = ((nibbles + 0x0606060606060606ULL) >> 4) & 0x0101010101010101ULL;
    return nibbles + 0x3030303030303030ULL + letters * 7;
}

void encodeHex(const std::uint8_t* bytes, std::size_t count, char* digits) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= count; i += 4) {
            std::uint32_t four;
            std::memcpy(&four, bytes + i, sizeof four);
            const std::uint64_t eight = hexDigitsOfFour(four);
            std::memcpy(digits + 2 * i, &eight, sizeof eight);
        }
    }
    for (; i < count; ++i) {
        std::memcpy(digits + 2 * i, kHexPairs[bytes[i]].data(), 2);
    }
}

class TextWriter {
public:
    TextWriter(BufferedReader& in, BufferedWriter& out) : in_(in), out_(out) {}

    void convertStream() {
        const std::uint8_t* signature = in_.take(kSignature.size());
        if (std::memcmp(signature, kSignature.data(), kSignature.size()) != 0) {
            throw invalidStreamFormat();
        }
        convertObject();
    }

private:
    void convertObject() {
        enter();
        const std::string_view className = readName();
        std::array<char, kMaxNameLength> classCopy{};
        std::copy(className.begin(), className.end(), classCopy.begin());
        const std::string_view objectName = readName();

        indent();
        out_.put("object ");
        if (!objectName.empty()) {
            out_.put(objectName);
            out_.put(": ");
        }
        out_.put(std::string_view(classCopy.data(), className.size()));
        out_.put(kLineEnd);

        ++level_;
        while (in_.peek() != 0) {
            indent();
            out_.put(readShortString());
            out_.put(" = ");
            convertValue();
            out_.put(kLineEnd);
        }
        in_.readByte();
        while (in_.peek() != 0) {
            convertObject();
        }
        in_.readByte();
        --level_;

        indent();
        out_.put("end");
        out_.put(kLineEnd);
        leave();
    }

    void convertValue() {
        const auto tag = static_cast<ValueTag>(in_.readByte());
        switch (tag) {
        case ValueTag::List:
            convertList();
            break;
        case ValueTag::Int8:
            putInteger(static_cast<std::int8_t>(in_.readByte()));
            break;
        case ValueTag::Int16:
            putInteger(static_cast<std::int16_t>(in_.readUInt16()));
            break;
        case ValueTag::Int32:
            putInteger(static_cast<std::int32_t>(in_.readUInt32()));
            break;
        case ValueTag::Extended:
            out_.put(extendedToText(decodeExtended(in_.take(kExtendedSize))));
            break;
        case ValueTag::String:
            putQuoted(readShortString());
            break;
        case ValueTag::Ident:
            out_.put(readShortString());
            break;
        case ValueTag::False:
            out_.put("False");
            break;
        case ValueTag::True:
            out_.put("True");
            break;
        case ValueTag::Binary:
            convertBinary();
            break;
        case ValueTag::Set:
            convertSet();
            break;
        default:
            // An end marker or an unknown tag stands for no value: the line stays empty after
            // " = " and the next byte is read as what follows the value.
            break;
        }
    }

    void convertList() {
        enter();
        ++level_;
        out_.put('(');
        while (in_.peek() != 0) {
            breakLine();
            convertValue();
        }
        in_.readByte();
        --level_;
        out_.put(')');
        leave();
    }

    void convertBinary() {
        out_.put('{');
        ++level_;
        const std::uint32_t length = in_.readUInt32();
        std::uint32_t remaining = length;
        while (remaining > 0) {
            if (length >= kBinaryBytesPerLine) {
                breakLine();
            }
            const std::size_t count = std::min<std::uint32_t>(kBinaryBytesPerLine, remaining);
            const std::uint8_t* bytes = in_.take(count);
            encodeHex(bytes, count, out_.room(2 * count));
            out_.commit(2 * count);
            remaining -= static_cast<std::uint32_t>(count);
        }
        --level_;
        out_.put('}');
    }

    void convertSet() {
        out_.put('[');
        bool first = true;
        for (std::string_view member = readShortString(); !member.empty();
             member = readShortString()) {
            if (!first) {
                out_.put(", ");
            }
            out_.put(member);
            first = false;
        }
        out_.put(']');
    }

    // Control bytes and the apostrophe as #n, every other run of bytes between apostrophes.
    void putQuoted(std::string_view bytes) {
        if (bytes.empty()) {
            out_.put("''");
            return;
        }
        bool quoted = false;
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 32 || byte == '\'') {
                if (quoted) {
                    out_.put('\'');
                    quoted = false;
                }
                out_.put('#');
                putInteger(byte);
            } else {
                if (!quoted) {
                    out_.put('\'');
                    quoted = true;
                }
                out_.put(c);
            }
        }
        if (quoted) {
            out_.put('\'');
        }
    }

    void putInteger(long value) {
        std::array<char, 24> digits{};
        const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        out_.put(
            std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
    }

    std::string_view readShortString() {
        const std::size_t length = in_.readByte();
        return {reinterpret_cast<const char*>(in_.take(length)), length};
    }

    // Class and object names are cut to what the form designer allows.
    std::string_view readName() {
        const std::string_view name = readShortString();
        return name.substr(0, kMaxNameLength);
    }

    void indent() { putLineStart(2, 2 * static_cast<std::size_t>(level_)); }

    // CR LF and the indentation of the next line: binary data writes one every 32 bytes.
    void breakLine() { putLineStart(0, 2 + 2 * static_cast<std::size_t>(level_)); }

    // A piece of kLineBreakAndIndent, copied in fixed blocks rather than by a call per line;
    // the blocks' tail lands in free room and is written over next.
    void putLineStart(std::size_t from, std::size_t length) {
        char* at = out_.room(length + kCopyBlock);
        for (std::size_t i = 0; i < length; i += kCopyBlock) {
            std::memcpy(at + i, kLineBreakAndIndent.data() + from + i, kCopyBlock);
        }
        out_.commit(length);
    }

    void enter() {
        if (++nesting_ > kMaxNesting) {
            throw invalidStreamFormat();
        }
    }
    void leave() { --nesting_; }

    BufferedReader& in_;
    BufferedWriter& out_;
    int level_ = 0;
    int nesting_ = 0;
};

void convertWithBuffers(InputStream& in, OutputStream& out) {
    BufferedReader reader(in);
    BufferedWriter writer(out);
    try {
        TextWriter(reader, writer).convertStream();
    } catch (...) {
        writer.flushAfterFailure();
        throw;
    }
    writer.flush();
}

// Moves `in` past the resource header: only the name's terminating zero decides where the
// object stream starts; the flags and size fields are not looked at.
void skipResourceHeader(InputStream& in) {
    const std::uint64_t start = in.position();
    std::array<std::uint8_t, kHeaderProbeSize + 1> header{};
    std::size_t got = 0;
    while (got < kHeaderProbeSize) {
        const std::size_t now = in.read(header.data() + got, kHeaderProbeSize - got);
        if (now == 0) {
            break;
        }
        got += now;
    }
    const auto type = static_cast<std::uint16_t>(header[1] | (header[2] << 8));
    if (got < kNameOffset || header[0] != kResourceTypeMarker || type != kResourceTypeRawData) {
        throw invalidStreamFormat();
    }
    const auto* name = reinterpret_cast<const char*>(header.data() + kNameOffset);
    in.seek(start + std::strlen(name) + kHeaderFixedSize);
}

} // namespace

void FormResourceToText(InputStream& in, OutputStream& out) {
    skipResourceHeader(in);
    FormBinaryToText(in, out);
}

void FormBinaryToText(InputStream& in, OutputStream& out) {
    convertWithBuffers(in, out);
}

} // namespace qb::formconv
