// SPDX-License-Identifier: GPL-3.0-or-later
#include "randomforms.h"

#include "formconv/extended.h"
#include "formconv/objectstream.h"

#include <array>
#include <cstring>

namespace qb::formconv::testkit {

namespace {

void putShortString(std::string& out, std::string_view bytes) {
    out += static_cast<char>(bytes.size());
    out += bytes;
}

void putLittleEndian(std::string& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
}

void putTag(std::string& out, ValueTag tag) {
    out += static_cast<char>(tag);
}

bool isKeyword(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper == "END" || upper == "OBJECT";
}

constexpr std::array<std::int64_t, 16> kIntegerEdges = {
    -2147483648LL, -2147483647LL, -32769, -32768, -32767,      -129, -128, -127, -1, 0, 1,
    127,           128,           32767,  32768,  2147483647LL};

constexpr std::array<std::size_t, 12> kBinaryLengths = {0,  1,  2,  31, 32,  33,
                                                        63, 64, 65, 96, 255, 256};

constexpr int kObjectDepth = 4;
constexpr int kListDepth = 3;

} // namespace

std::string RandomForms::objectStream() {
    std::string out(kSignature);
    object(out, 1);
    return out;
}

std::string RandomForms::nestedStream(int objects, int lists) {
    std::string out(kSignature);
    for (int i = 0; i < objects; ++i) {
        putShortString(out, identifier(kMaxNameLength));
        putShortString(out, chance(50) ? identifier(kMaxNameLength) : std::string());
        if (i + 1 == objects && lists > 0) {
            putShortString(out, propertyName());
            for (int k = 0; k < lists; ++k) {
                putTag(out, ValueTag::List);
                if (chance(50)) {
                    integer(out);
                }
            }
            for (int k = 0; k < lists; ++k) {
                putTag(out, ValueTag::End);
            }
        }
        putTag(out, ValueTag::End);
    }
    out.append(static_cast<std::size_t>(objects), '\0');
    return out;
}

std::string RandomForms::identifier(std::size_t maxLength) {
    static constexpr std::string_view first =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
    static constexpr std::string_view rest =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789";
    const std::size_t length =
        chance(10) ? maxLength : 1 + below(std::min<std::size_t>(12, maxLength));
    std::string name(1, first[below(first.size())]);
    while (name.size() < length) {
        name += rest[below(rest.size())];
    }
    return name;
}

std::string RandomForms::propertyName() {
    for (;;) {
        std::string path = identifier(chance(5) ? 255 : 20);
        if (isKeyword(path)) {
            continue;
        }
        const std::size_t parts = below(3);
        for (std::size_t i = 0; i < parts; ++i) {
            const std::string part = identifier(20);
            if (path.size() + 1 + part.size() > 255) {
                break;
            }
            path += '.';
            path += part;
        }
        return path;
    }
}

void RandomForms::object(std::string& out, int nesting) {
    // A first byte of 0xF0 or more is an object's flag byte, so a class name stops at 239.
    const std::size_t nameLimit = kind_ == StreamKind::Free && chance(10) ? 239 : kMaxNameLength;
    putShortString(out, identifier(nameLimit));
    putShortString(out, chance(30) ? std::string() : identifier(nameLimit));
    const std::size_t properties = below(6);
    for (std::size_t i = 0; i < properties; ++i) {
        putShortString(out, propertyName());
        value(out, nesting);
    }
    putTag(out, ValueTag::End);
    if (nesting < kObjectDepth) {
        const std::size_t children = below(nesting == 1 ? 4 : 3);
        for (std::size_t i = 0; i < children; ++i) {
            object(out, nesting + 1);
        }
    }
    putTag(out, ValueTag::End);
}

void RandomForms::value(std::string& out, int nesting) {
    switch (below(11)) {
    case 0:
        if (nesting < kObjectDepth + kListDepth) {
            putTag(out, ValueTag::List);
            const std::size_t count = below(5);
            for (std::size_t i = 0; i < count; ++i) {
                value(out, nesting + 1);
            }
            putTag(out, ValueTag::End);
            break;
        }
        [[fallthrough]];
    case 1:
    case 2:
        integer(out);
        break;
    case 3:
        if (kind_ == StreamKind::Free) {
            extended(out);
            break;
        }
        [[fallthrough]];
    case 4: {
        putTag(out, ValueTag::String);
        const std::size_t length = chance(10) ? 255 : below(40);
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) {
            bytes += static_cast<char>(below(256));
        }
        putShortString(out, bytes);
        break;
    }
    case 5: {
        putTag(out, ValueTag::Ident);
        std::string name = identifier(kind_ == StreamKind::Free ? 255 : 40);
        if (kind_ == StreamKind::Canonical && (name == "False" || name == "True")) {
            name += '_';
        } else if (kind_ == StreamKind::Free && chance(20)) {
            name = chance(50) ? "False" : "True";
        }
        putShortString(out, name);
        break;
    }
    case 6:
        putTag(out, chance(50) ? ValueTag::False : ValueTag::True);
        break;
    case 7:
    case 8: {
        putTag(out, ValueTag::Binary);
        const std::size_t length =
            chance(3) ? 1000 + below(5000) : kBinaryLengths[below(kBinaryLengths.size())];
        putLittleEndian(out, length, 4);
        for (std::size_t i = 0; i < length; ++i) {
            out += static_cast<char>(below(256));
        }
        break;
    }
    default: {
        putTag(out, ValueTag::Set);
        const std::size_t members = below(9);
        for (std::size_t i = 0; i < members; ++i) {
            putShortString(out, identifier(kMaxNameLength));
        }
        putShortString(out, {});
        break;
    }
    }
}

void RandomForms::integer(std::string& out) {
    std::int64_t value = kIntegerEdges[below(kIntegerEdges.size())];
    if (chance(50)) {
        value = static_cast<std::int32_t>(random_() >> (32 + below(32)));
    }
    int width = 4;
    if (value >= -128 && value <= 127) {
        width = 1;
    } else if (value >= -32768 && value <= 32767) {
        width = 2;
    }
    if (kind_ == StreamKind::Free && chance(20)) {
        width = 4;
    }
    putTag(out, width == 1 ? ValueTag::Int8 : width == 2 ? ValueTag::Int16 : ValueTag::Int32);
    putLittleEndian(out, static_cast<std::uint64_t>(value), width);
}

void RandomForms::extended(std::string& out) {
    Extended80 value{random_(), static_cast<std::uint16_t>(random_())};
    switch (below(4)) {
    case 0: // plain numbers of a few digits
        value = *textToExtended(std::to_string(static_cast<int>(below(2000000)) - 1000000) + "E" +
                                std::to_string(static_cast<int>(below(40)) - 20));
        break;
    case 1: // normal numbers near 1
        value.significand |= std::uint64_t{1} << 63;
        value.signExponent =
            static_cast<std::uint16_t>((value.signExponent & 0x8000) | (16383 - 64 + below(128)));
        break;
    default: // any pattern: denormals, unnormals, infinities, not-a-numbers included
        break;
    }
    // A float with no fraction is written like an integer ("100000000000000") and read back
    // as one; beyond 32 bits that integer no longer reads, so such values are left out.
    const std::string text = extendedToText(value);
    if (text.find_first_of(".EIN") == std::string::npos && text.size() > 9) {
        value = {std::uint64_t{3} << 62, 0x3FFF};
    }
    std::array<std::uint8_t, kExtendedSize> bytes{};
    encodeExtended(value, bytes.data());
    putTag(out, ValueTag::Extended);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace qb::formconv::testkit
