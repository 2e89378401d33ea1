// SPDX-License-Identifier: GPL-3.0-or-later
#include "randomforms.h"

#include "formconv/extended.h"
#include "formconv/objectstream.h"
#include "platform/core/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace qb::testing {

using formconv::encodeExtended;
using formconv::Extended80;
using formconv::kExtendedSize;
using formconv::kItemStart;
using formconv::kMaxNameLength;
using formconv::kObjectFlagMark;
using formconv::kObjectHasPosition;
using formconv::kSignature;
using formconv::textToDouble;
using formconv::textToExtended;
using formconv::ValueTag;

namespace {

// Makes random object streams byte by byte, as input for the conversions. objectStream() lets
// object(), value() and laterValue() call one another down to a depth limit, while nestedStream()
// builds a chain as deep as its caller asks. The kind of stream steers the choices: some kinds
// hold only what comes back unchanged from a trip through text, while free-form ones also hold
// encodings that do not. The order of the random draws is part of the result, so adding or moving
// one changes the form that a given seed produces.
void putShortString(std::string& out, std::string_view bytes) {
    // The length has one byte, so callers must keep to 255: a length of 256 would be written as 0
    // and read as an empty string.
    out += static_cast<char>(bytes.size());
    out += bytes;
}

// Lowest byte first: 256 in four bytes is 00 01 00 00. The size must not exceed 8, as a shift by
// 64 bits is undefined.
void putLittleEndian(std::string& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
}

void putTag(std::string& out, ValueTag tag) {
    out += static_cast<char>(tag);
}

bool isKeyword(std::string_view name) {
    return equalsIgnoringAsciiCase(name, "END") || equalsIgnoringAsciiCase(name, "OBJECT");
}

// Values on both sides of the limits where an integer needs a wider encoding: -128 fits one byte,
// -129 takes two.
constexpr std::array<std::int64_t, 16> kIntegerEdges = {
    -2147483648LL, -2147483647LL, -32769, -32768, -32767,      -129, -128, -127, -1, 0, 1,
    127,           128,           32767,  32768,  2147483647LL};

// Lengths around 32 and 64, where a text line of 32 bytes in hexadecimal fills up, plus the empty
// value and the step past 255.
constexpr std::array<std::size_t, 12> kBinaryLengths = {0,  1,  2,  31, 32,  33,
                                                        63, 64, 65, 96, 255, 256};

// Nesting starts at 1 for the outermost object, and lists stop at the sum of both limits, 7. A
// property of the outermost object can thus hold six lists inside one another, one of an object at
// level 4 only three.
constexpr int kObjectDepth = 4;
constexpr int kListDepth = 3;

} // namespace

std::string RandomForms::objectStream() {
    std::string out(kSignature);
    object(out, 1);
    return out;
}

// Each object is left open after its properties, so the next becomes its child, and the zeros at
// the end close them all. With 3 objects and 2 lists, the third object gets a property of two
// nested lists, then come two list ends, the end of its properties and three zeros. Loops take the
// place of recursion, so the depth does not use up the call stack.
std::string RandomForms::nestedStream(int objects, int lists) {
    std::string out(kSignature);
    for (int i = 0; i < objects; ++i) {
        putShortString(out, identifier(kMaxNameLength));
        putShortString(out, chance(50) ? identifier(kMaxNameLength) : std::string());
        if (i + 1 == objects && lists > 0) {
            putShortString(out, propertyName());
            for (int k = 0; k < lists; ++k) {
                putTag(out, ValueTag::List);
                // An integer ahead of the inner list makes some lists hold more than the next
                // level.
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

// Needs a maxLength of at least 1. One name in about ten takes the full length, to reach the
// limit; the others have 1 to 12 characters. The first character is not a digit, which in text
// would start a number.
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
        // In text, a property called End or Object would be read as the keyword. Only the first
        // part is tested, as it is the word that opens the line.
        if (isKeyword(path)) {
            continue;
        }
        const std::size_t parts = below(3);
        for (std::size_t i = 0; i < parts; ++i) {
            const std::string part = identifier(20);
            // The whole path, dots included, is one short string: a first part of 255 characters
            // takes no further part.
            if (path.size() + 1 + part.size() > 255) {
                break;
            }
            path += '.';
            path += part;
        }
        return path;
    }
}

// Writes one record and, through itself, the objects it owns: optional flags, names, properties,
// an end, children, an end. The class name must not be empty, since its zero length byte would
// read as the end of the owner's list.
void RandomForms::object(std::string& out, int nesting) {
    // A first byte of 0xF0 or more is an object's flag byte, so a class name stops at 239.
    const std::size_t nameLimit = freeForm() && chance(10) ? 239 : kMaxNameLength;
    if (later() && chance(30)) {
        // Inherited and inline together write only "inline", and no flag at all is written
        // as no byte: neither comes back.
        static constexpr std::array<std::uint8_t, 5> kCanonicalFlags = {1, 2, 3, 4, 6};
        // The table leaves out 0, 5 and 7; the last two have both bit 1 and bit 4 set. Other kinds
        // of stream draw from all eight values.
        const std::uint8_t flags = kind_ == StreamKind::Later
                                       ? kCanonicalFlags[below(kCanonicalFlags.size())]
                                       : static_cast<std::uint8_t>(below(8));
        out += static_cast<char>(kObjectFlagMark | flags);
        if ((flags & kObjectHasPosition) != 0) {
            integer(out);
        }
    }
    putShortString(out, identifier(nameLimit));
    putShortString(out, chance(30) ? std::string() : identifier(nameLimit));
    const std::size_t properties = below(6);
    for (std::size_t i = 0; i < properties; ++i) {
        putShortString(out, propertyName());
        value(out, nesting);
    }
    putTag(out, ValueTag::End);
    if (nesting < kObjectDepth) {
        // Up to three children under the outermost object, up to two at levels 2 and 3 and none at
        // level 4, so a stream has at most 1 + 3 + 6 + 12 = 22 objects.
        const std::size_t children = below(nesting == 1 ? 4 : 3);
        for (std::size_t i = 0; i < children; ++i) {
            object(out, nesting + 1);
        }
    }
    putTag(out, ValueTag::End);
}

// Cases that do not apply fall through to a simpler kind: a list at the depth limit becomes an
// integer, and a float outside free-form streams becomes a string.
void RandomForms::value(std::string& out, int nesting) {
    if (later() && chance(40)) {
        laterValue(out, nesting);
        return;
    }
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
        if (freeForm()) {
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
        std::string name = identifier(freeForm() ? 255 : 40);
        // An identifier spelled like one of these words would come back from text as that constant
        // with its own tag, so an underscore keeps it a name. Free-form streams write False and
        // True this way on purpose.
        if (!freeForm() && (name == "False" || name == "True" || name == "nil")) {
            name += '_';
        } else if (freeForm() && chance(20)) {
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
        // An empty name ends the set. Identifiers have at least one character, so no member can
        // end it early.
        putShortString(out, {});
        break;
    }
    }
}

// The result has at least one unit and may be one longer than the count drawn, as a surrogate pair
// adds two at once. Lone surrogates can occur too.
std::u16string RandomForms::wideUnits(bool canonical) {
    std::u16string units;
    const std::size_t count = chance(10) ? 60 + below(200) : 1 + below(40);
    while (units.size() < count) {
        switch (below(5)) {
        case 0:
        case 1:
            units += static_cast<char16_t>(32 + below(95));
            break;
        case 2:
            units += static_cast<char16_t>(below(256));
            break;
        case 3: // a character above U+FFFF, as its two surrogates
            units += static_cast<char16_t>(0xD800 + below(0x400));
            units += static_cast<char16_t>(0xDC00 + below(0x400));
            break;
        default:
            units += static_cast<char16_t>(below(0x10000));
            break;
        }
    }
    if (canonical) {
        // At least one unit has to lie above 0xFF: text that fits single bytes would come back as
        // an ordinary string. The range ends at 0xFFFF.
        units[below(units.size())] = static_cast<char16_t>(0x100 + below(0xFF00));
    }
    return units;
}

// One case for each kind of value the later forms hold: long by nature.
// NOLINTNEXTLINE(readability-function-size)
void RandomForms::laterValue(std::string& out, int nesting) {
    const bool canonical = kind_ == StreamKind::Later;
    switch (below(11)) {
    case 0: {
        putTag(out, ValueTag::LongString);
        // Up to 255 bytes fit the short string tag and would come back under it, so a canonical
        // long string starts at 256.
        const std::size_t length = canonical ? 256 + below(1500) : below(1500);
        putLittleEndian(out, length, 4);
        for (std::size_t i = 0; i < length; ++i) {
            out += static_cast<char>(below(256));
        }
        break;
    }
    case 1:
        putTag(out, ValueTag::Nil);
        break;
    case 2:
        if (nesting < kObjectDepth + kListDepth) {
            putTag(out, ValueTag::Collection);
            const std::size_t items = below(4);
            for (std::size_t i = 0; i < items; ++i) {
                if (chance(30)) {
                    integer(out);
                }
                out += static_cast<char>(kItemStart);
                const std::size_t properties = below(4);
                for (std::size_t k = 0; k < properties; ++k) {
                    putShortString(out, propertyName());
                    // The collection and its item count as a level each, so nested collections
                    // reach the limit sooner than lists.
                    value(out, nesting + 2);
                }
                putTag(out, ValueTag::End);
            }
            putTag(out, ValueTag::End);
            break;
        }
        [[fallthrough]];
    case 3: {
        auto bits = static_cast<std::uint32_t>(random_());
        // Infinities and not-a-numbers are written as names, and a negative zero as 0.
        if (canonical && ((bits >> 23) & 0xFF) == 0xFF) {
            // Clearing the top exponent bit turns 0xFF into 0x7F, a number of size 1 to 2:
            // 0x7F800000, infinity, becomes 0x3F800000, which is 1.
            bits &= ~(std::uint32_t{1} << 30);
        }
        if (canonical && bits == 0x80000000U) {
            bits = 0;
        }
        putTag(out, ValueTag::Single);
        putLittleEndian(out, bits, 4);
        break;
    }
    case 4:
        putTag(out, ValueTag::Currency);
        // Either end of the 64-bit range now and then; otherwise the random shift spreads the
        // values over all sizes, where unshifted ones would nearly all be huge.
        putLittleEndian(out,
                        chance(10) ? (chance(50) ? 0x8000000000000000ULL : 0x7FFFFFFFFFFFFFFFULL)
                                   : random_() >> below(64),
                        8);
        break;
    case 5: {
        std::uint64_t bits = random_();
        if (canonical) {
            // A date of at most 15 significant digits, the most its text holds.
            const std::string text =
                std::to_string(static_cast<std::int64_t>(below(4000000)) - 700000) + "." +
                std::to_string(below(100000000));
            bits = *textToDouble(text);
        }
        putTag(out, ValueTag::Date);
        putLittleEndian(out, bits, 8);
        break;
    }
    case 6:
    case 7: {
        const std::u16string units = wideUnits(canonical);
        putTag(out, ValueTag::WideString);
        // The length counts units, not bytes: three units are followed by six bytes.
        putLittleEndian(out, units.size(), 4);
        for (const char16_t unit : units) {
            putLittleEndian(out, unit, 2);
        }
        break;
    }
    case 8: {
        std::int64_t value = static_cast<std::int64_t>(random_() >> below(64));
        if (chance(50)) {
            value = -value;
        }
        // An integer within 32 bits would come back under a smaller tag, so it gives way to one
        // that needs all eight bytes.
        if (canonical && value >= INT32_MIN && value <= INT32_MAX) {
            value = chance(50) ? INT64_MIN : std::int64_t{1} << 40;
        }
        putTag(out, ValueTag::Int64);
        putLittleEndian(out, static_cast<std::uint64_t>(value), 8);
        break;
    }
    case 9:
        // Doubles and UTF-8 strings are kept out of canonical streams, where this draw gives a
        // dotted identifier instead.
        if (!canonical) {
            if (chance(50)) {
                putTag(out, ValueTag::Double);
                putLittleEndian(out, random_(), 8);
                break;
            }
            // UTF-8: the wide units' text, or any bytes.
            std::string bytes;
            if (chance(70)) {
                for (const char16_t unit : wideUnits(false)) {
                    // Surrogates have no UTF-8 form, so each one, even in a pair, becomes U+FFFD.
                    // No code then exceeds 0xFFFF and three bytes are enough: 0xE9 gives C3 A9.
                    const std::uint32_t code = unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit;
                    if (code < 0x80) {
                        bytes += static_cast<char>(code);
                    } else if (code < 0x800) {
                        bytes += static_cast<char>(0xC0 | (code >> 6));
                        bytes += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        bytes += static_cast<char>(0xE0 | (code >> 12));
                        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        bytes += static_cast<char>(0x80 | (code & 0x3F));
                    }
                }
            } else {
                const std::size_t length = below(300);
                for (std::size_t i = 0; i < length; ++i) {
                    bytes += static_cast<char>(below(256));
                }
            }
            putTag(out, ValueTag::Utf8String);
            putLittleEndian(out, bytes.size(), 4);
            out += bytes;
            break;
        }
        [[fallthrough]];
    default: {
        std::string name = identifier(40);
        const std::size_t parts = 1 + below(3);
        for (std::size_t i = 0; i < parts; ++i) {
            name += '.';
            name += identifier(20);
        }
        putTag(out, ValueTag::Ident);
        // The longest name is 40 + 3 * 21 = 103 characters, so the cut at 255 does not shorten it.
        putShortString(out, name.substr(0, 255));
        break;
    }
    }
}

void RandomForms::integer(std::string& out) {
    std::int64_t value = kIntegerEdges[below(kIntegerEdges.size())];
    if (chance(50)) {
        // The shift leaves between 32 bits and one, which gives small numbers a fair share. Only
        // an unshifted upper half can turn out negative.
        value = static_cast<std::int32_t>(random_() >> (32 + below(32)));
    }
    int width = 4;
    // The narrowest width that holds the value is the one text gives back: 128 becomes an Int16,
    // 80 00. Free-form streams sometimes use four bytes regardless.
    if (value >= -128 && value <= 127) {
        width = 1;
    } else if (value >= -32768 && value <= 32767) {
        width = 2;
    }
    if (freeForm() && chance(20)) {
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
        // This format stores the leading 1 of the significand, and a normal number must have it
        // set. The exponents below run from -64 to 63 around the bias of 16383.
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
    // Nine characters or fewer fit 32 bits whatever the digits. A longer whole number is replaced
    // by 1.5: the two top significand bits with an exponent of zero.
    if (text.find_first_of(".EIN") == std::string::npos && text.size() > 9) {
        value = {std::uint64_t{3} << 62, 0x3FFF};
    }
    std::array<std::uint8_t, kExtendedSize> bytes{};
    encodeExtended(value, bytes.data());
    putTag(out, ValueTag::Extended);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace qb::testing
