// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/binarytotext.h"

#include "formconv/bufferedio.h"
#include "formconv/extended.h"
#include "formconv/formerrors.h"
#include "formconv/objectstream.h"
#include "platform/core/errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qb::formconv {

namespace {

constexpr std::size_t kHeaderProbeSize = 79;
constexpr std::size_t kHeaderFixedSize = 10;
constexpr std::size_t kNameOffset = 3;
constexpr std::size_t kBinaryBytesPerLine = 32;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kMaxShortStringLength = 255;

// The deepest line: every object and list level, one more for binary data, two spaces each.
constexpr std::size_t kMaxIndent = 2 * (kMaxNesting + 1);
// Line breaks are copied in blocks of this size, past their end, into room that is there: the
// indentation of a line up to fifteen levels deep in one block.
constexpr std::size_t kCopyBlock = 32;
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

// The two decimal digits of each value below 100 as one 16-bit word, the first digit in its
// low byte: a small table that stays in the nearest cache.
constexpr std::array<std::uint16_t, 100> makeDecimalPairWords() {
    std::array<std::uint16_t, 100> words{};
    for (std::uint32_t value = 0; value < words.size(); ++value) {
        words[value] = static_cast<std::uint16_t>(('0' + value / 10) | (('0' + value % 10) << 8));
    }
    return words;
}
constexpr std::array<std::uint16_t, 100> kDecimalPairWords = makeDecimalPairWords();

// A character's code (below 100,000) in decimal at `to`; returns the end of its digits. The
// five digits, leading zeros included, are made in one word and the zeros shifted out, then
// stored as eight bytes at once: no loop whose length changes from one code to the next, so
// nothing to mispredict. The caller's room holds the eight bytes whatever the digits' count.
constexpr std::size_t kSmallDecimalStore = 8;
[[gnu::always_inline]] inline char* writeSmallDecimal(char* to, std::uint32_t value) {
    const std::size_t digits = 1 + std::size_t{value >= 10} + std::size_t{value >= 100} +
                               std::size_t{value >= 1000} + std::size_t{value >= 10000};
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint32_t low = value % 10000;
        const std::uint64_t padded = (std::uint64_t{'0'} + value / 10000) |
                                     (std::uint64_t{kDecimalPairWords[low / 100]} << 8) |
                                     (std::uint64_t{kDecimalPairWords[low % 100]} << 24);
        const std::uint64_t word = padded >> (8 * (5 - digits));
        std::memcpy(to, &word, kSmallDecimalStore);
    } else {
        char* at = to + digits;
        do {
            *--at = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
    }
    return to + digits;
}

// The most text one character of a string takes: a closing quote, "#" and its code's digits.
constexpr std::size_t kMaxByteText = 4; // '#31
constexpr std::size_t kMaxUnitText = 7; // '#65535
// A string's characters are written this many at a time.
constexpr std::size_t kCharactersAtOnce = 256;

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

// Where the run of bytes from `bytes` that a quoted piece takes as they are ends: at the first
// byte below 32 or apostrophe, or at `end`. Eight bytes at a time: a byte below 32 borrows
// when 32 is taken from it, an apostrophe becomes zero when 0x27 is taken from it, and the
// lowest such byte of the word is where the run stops (borrows only reach bytes above it).
const std::uint8_t* quotedRunEnd(const std::uint8_t* bytes, const std::uint8_t* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t tops = 0x8080808080808080ULL;
        while (end - bytes >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, bytes, sizeof eight);
            const std::uint64_t apostrophes = eight ^ (0x27 * ones);
            const std::uint64_t stops =
                (((eight - 0x20 * ones) & ~eight) | ((apostrophes - ones) & ~apostrophes)) & tops;
            if (stops != 0) {
                return bytes + std::countr_zero(stops) / 8;
            }
            bytes += 8;
        }
    }
    while (bytes != end && *bytes >= 32 && *bytes != '\'') {
        ++bytes;
    }
    return bytes;
}

// Four UTF-16LE code units, loaded as one little-endian word, that are all printable ASCII but
// the apostrophe: their four low bytes, or nothing. In each 16-bit lane the high byte and the
// low byte's top bit must be clear; then adding 96 sets bit 7 from 32 up, adding 1 sets it at
// 127, and 0x27 taken off by exclusive or leaves zero only for the apostrophe.
std::optional<std::uint32_t> quotedUnitsOfFour(std::uint64_t four) {
    constexpr std::uint64_t lanes = 0x0001000100010001ULL;
    constexpr std::uint64_t bit7 = 0x0080 * lanes;
    if ((four & (0xFF80 * lanes)) != 0) {
        return std::nullopt;
    }
    const std::uint64_t fromSpace = (four + 0x60 * lanes) & bit7;
    const std::uint64_t atDelete = (four + lanes) & bit7;
    const std::uint64_t notApostrophe = ((four ^ (0x27 * lanes)) + 0x7F * lanes) & bit7;
    if ((fromSpace & notApostrophe) != bit7 || atDelete != 0) {
        return std::nullopt;
    }
    std::uint64_t packed = (four | (four >> 8)) & 0x0000FFFF0000FFFFULL;
    packed = (packed | (packed >> 16)) & 0xFFFFFFFFULL;
    return static_cast<std::uint32_t>(packed);
}

// Bytes from `bytes` to `end` as a string's text: below 32 and the apostrophe as #n, every
// other run (128 to 255 included) quoted. `quoted` tells whether a quote is open, before and
// after. `to` has room for kMaxByteText for each byte and kSmallDecimalStore more, so that no
// character checks for room.
char* quoteBytes(char* to, const std::uint8_t* bytes, const std::uint8_t* end, bool& quoted) {
    while (bytes != end) {
        const std::uint8_t* run = quotedRunEnd(bytes, end);
        if (run != bytes) {
            if (!quoted) {
                *to++ = '\'';
                quoted = true;
            }
            copyBytes(to, bytes, static_cast<std::size_t>(run - bytes));
            to += run - bytes;
            bytes = run;
        }
        while (bytes != end && (*bytes < 32 || *bytes == '\'')) {
            if (quoted) {
                *to++ = '\'';
                quoted = false;
            }
            *to++ = '#';
            to = writeSmallDecimal(to, *bytes);
            ++bytes;
        }
    }
    return to;
}

#if defined(__SSE2__)
// How many of eight UTF-16LE code units, from the first, are printable ASCII but the
// apostrophe: 16-bit lanes compared with sign, so that units from 0x8000 up fall below the
// range.
std::size_t quotedUnitsOfEight(__m128i eight) {
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(eight, _mm_set1_epi16(31)),
                                            _mm_cmplt_epi16(eight, _mm_set1_epi16(127)));
    const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16('\'')), printable);
    return static_cast<std::size_t>(
        std::countr_one(static_cast<unsigned>(_mm_movemask_epi8(plain))) / 2);
}

// The first `run` of the eight code units `eight` loaded from `units`, quoted, as their low
// bytes in one move of eight, which the room for eight units holds, the run's length saying
// how far the text goes; then, when the run `ended` before a unit to write as #n, that unit.
// `units` goes past what was written.
[[gnu::always_inline]] inline char* putEightUnits(char* to, const std::uint8_t*& units,
                                                  __m128i eight, std::size_t run, bool ended,
                                                  bool& quoted) {
    if (run > 0) {
        if (!quoted) {
            *to++ = '\'';
            quoted = true;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(eight, eight));
        to += run;
        units += 2 * run;
    }
    if (ended) {
        if (quoted) {
            *to++ = '\'';
            quoted = false;
        }
        *to++ = '#';
        to = writeSmallDecimal(to, static_cast<std::uint32_t>(units[0] | (units[1] << 8)));
        units += 2;
    }
    return to;
}
#endif

bool isQuotedUnit(const std::uint8_t* unit) {
    return unit[1] == 0 && unit[0] >= 32 && unit[0] <= 126 && unit[0] != '\'';
}

// UTF-16LE code units from `units` to `end`, as quoteBytes writes bytes: printable ASCII but
// the apostrophe quoted, any other as #n. Room: kMaxUnitText for each, kSmallDecimalStore more.
char* quoteUnits(char* to, const std::uint8_t* units, const std::uint8_t* end, bool& quoted) {
#if defined(__SSE2__)
    // Eight units at a time.
    while (end - units >= 16) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
        const std::size_t run = quotedUnitsOfEight(eight);
        to = putEightUnits(to, units, eight, run, run < 8, quoted);
    }
#endif
    for (; units != end; units += 2) {
        if constexpr (std::endian::native == std::endian::little) {
            // Runs of plain letters four at a time.
            if (end - units >= 8) {
                std::uint64_t four;
                std::memcpy(&four, units, sizeof four);
                if (const std::optional<std::uint32_t> low = quotedUnitsOfFour(four)) {
                    if (!quoted) {
                        *to++ = '\'';
                        quoted = true;
                    }
                    std::memcpy(to, &*low, 4);
                    to += 4;
                    units += 6;
                    continue;
                }
            }
        }
        if (isQuotedUnit(units)) {
            if (!quoted) {
                *to++ = '\'';
                quoted = true;
            }
            *to++ = static_cast<char>(units[0]);
        } else {
            if (quoted) {
                *to++ = '\'';
                quoted = false;
            }
            *to++ = '#';
            to = writeSmallDecimal(to, static_cast<std::uint32_t>(units[0] | (units[1] << 8)));
        }
    }
    return to;
}

// How far a string's characters may be read past their end when the whole value is held: the
// last sixteen bytes are then loaded as one, and the bytes past the end are not looked at.
constexpr std::size_t kHeldReadPast = 16;

#if defined(__SSE2__)
// Bytes from `bytes` to `end` as quoteBytes writes them, from a value held whole with
// kHeldReadPast more bytes readable past `end`: sixteen at a time to the last, the run that
// takes them as they are stored in one move and the run's length saying how far the text goes,
// so that a short string's tail needs no loop of its own. `to` has room for kMaxByteText for
// each byte and kCopyBlock more. Both held forms are made inside the value that holds the
// string: whether a quote is open stays in a register, not in memory that every byte written
// could alias.
[[gnu::always_inline]] inline char* quoteHeldBytes(char* to, const std::uint8_t* bytes,
                                                   const std::uint8_t* end, bool& quoted) {
    while (bytes < end) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i controls =
            _mm_cmpeq_epi8(_mm_max_epu8(sixteen, _mm_set1_epi8(31)), _mm_set1_epi8(31));
        const __m128i stops = _mm_or_si128(controls, _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\'')));
        const auto left = static_cast<std::size_t>(end - bytes);
        const std::size_t run = std::min<std::size_t>(
            left, std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(stops)) | 0x10000U));
        if (run > 0) {
            if (!quoted) {
                *to++ = '\'';
                quoted = true;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), sixteen);
            to += run;
            bytes += run;
        }
        if (run < 16 && run < left) {
            if (quoted) {
                *to++ = '\'';
                quoted = false;
            }
            *to++ = '#';
            to = writeSmallDecimal(to, *bytes);
            ++bytes;
        }
    }
    return to;
}

// UTF-16LE code units as quoteUnits writes them, from a value held as quoteHeldBytes has it:
// eight at a time to the last. `to` has room for kMaxUnitText for each unit and kCopyBlock more.
[[gnu::always_inline]] inline char* quoteHeldUnits(char* to, const std::uint8_t* units,
                                                   const std::uint8_t* end, bool& quoted) {
    while (units < end) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
        const auto left = static_cast<std::size_t>(end - units) / 2;
        const std::size_t run = std::min(left, quotedUnitsOfEight(eight));
        to = putEightUnits(to, units, eight, run, run < 8 && run < left, quoted);
    }
    return to;
}
#else
[[gnu::always_inline]] inline char* quoteHeldBytes(char* to, const std::uint8_t* bytes,
                                                   const std::uint8_t* end, bool& quoted) {
    return quoteBytes(to, bytes, end, quoted);
}
[[gnu::always_inline]] inline char* quoteHeldUnits(char* to, const std::uint8_t* units,
                                                   const std::uint8_t* end, bool& quoted) {
    return quoteUnits(to, units, end, quoted);
}
#endif

constexpr std::string_view kEmptyString = "''";

// The end of a string written whole on its line: its closing quote, or '' when it is empty.
char* endWholeString(char* to, bool empty, bool quoted) {
    if (empty) {
        std::memcpy(to, kEmptyString.data(), kEmptyString.size());
        return to + kEmptyString.size();
    }
    if (quoted) {
        *to++ = '\'';
    }
    return to;
}

// The longest text of an integer value: "-9223372036854775808".
constexpr std::size_t kMaxIntegerText = 20;

// Most integers of a form are positions, sizes and tags of a few digits: those go without the
// general conversion, inside the value that holds them. `to` has room for kMaxIntegerText.
[[gnu::always_inline]] inline char* writeInteger(char* to, std::int64_t value) {
    constexpr std::int64_t kSmall = 100000;
    if (value > -kSmall && value < kSmall) {
        if (value < 0) {
            *to++ = '-';
        }
        return writeSmallDecimal(to, static_cast<std::uint32_t>(value < 0 ? -value : value));
    }
    return std::to_chars(to, to + kMaxIntegerText, value).ptr;
}

std::uint32_t littleEndian32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

constexpr std::string_view kFalseText = "False";
constexpr std::string_view kTrueText = "True";
constexpr std::string_view kNilText = "nil";

// The values most properties hold, and the most bytes one of them takes in the stream: a tag,
// a length byte and a short string.
constexpr std::size_t kMaxSimpleValue = 2 + kMaxShortStringLength;
// The most text one of them makes, with the room past it that the copies use: a short string
// of bytes that are all written as #n.
constexpr std::size_t kMaxSimpleValueText = 2 + kMaxByteText * kMaxShortStringLength + kCopyBlock;

// A name from the bytes held to `to`: the short ones in one move of fixed size, which the bytes
// held and the room both reach.
inline void copyHeldName(char* to, const std::uint8_t* name, std::size_t length) {
    if (length <= BufferedReader::kShortCopy) {
        std::memcpy(to, name, BufferedReader::kShortCopy);
    } else {
        copyBytes(to, name, length);
    }
}

// The text of the value at `value` (its tag first, all its bytes there) when it is one of the
// kinds most properties hold: an integer of 8, 16 or 32 bits, an identifier, False, True, nil,
// a short string or a wide string that stays on its line. Returns the end of its text, and in
// `size` how many bytes it took; nullptr for any other value. `to` has kMaxSimpleValueText of
// room, and kMaxSimpleValue + kHeldReadPast bytes are readable at `value`.
// Made inside the line that writes it: the size and the text's end stay in registers, not in
// memory that every byte written could alias.
[[gnu::always_inline]] inline char* writeSimpleValue(char* to, const std::uint8_t* value,
                                                     std::size_t& size) {
    switch (static_cast<ValueTag>(value[0])) {
    case ValueTag::Int8:
        size = 2;
        return writeInteger(to, static_cast<std::int8_t>(value[1]));
    case ValueTag::Int16:
        size = 3;
        return writeInteger(to, static_cast<std::int16_t>(value[1] | (value[2] << 8)));
    case ValueTag::Int32:
        size = 5;
        return writeInteger(to, static_cast<std::int32_t>(littleEndian32(value + 1)));
    case ValueTag::Ident: {
        const std::size_t length = value[1];
        copyHeldName(to, value + 2, length);
        size = 2 + length;
        return to + length;
    }
    case ValueTag::False:
        size = 1;
        std::memcpy(to, kFalseText.data(), kFalseText.size());
        return to + kFalseText.size();
    case ValueTag::True:
        size = 1;
        std::memcpy(to, kTrueText.data(), kTrueText.size());
        return to + kTrueText.size();
    case ValueTag::Nil:
        size = 1;
        std::memcpy(to, kNilText.data(), kNilText.size());
        return to + kNilText.size();
    case ValueTag::String: {
        // A short string stays on its line whatever its length, as 16-bit forms have it.
        const std::size_t length = value[1];
        bool quoted = false;
        to = quoteHeldBytes(to, value + 2, value + 2 + length, quoted);
        size = 2 + length;
        return endWholeString(to, length == 0, quoted);
    }
    case ValueTag::WideString: {
        const std::uint32_t count = littleEndian32(value + 1);
        if (count > kStringPieceLength) {
            return nullptr;
        }
        bool quoted = false;
        to = quoteHeldUnits(to, value + 5, value + 5 + 2 * count, quoted);
        size = 5 + 2 * std::size_t{count};
        return endWholeString(to, count == 0, quoted);
    }
    default:
        return nullptr;
    }
}

// A property held whole: its name's length byte, the name, and a simple value with the bytes
// that may be read past it.
constexpr std::size_t kMaxHeldProperty =
    1 + kMaxShortStringLength + kMaxSimpleValue + kHeldReadPast;

// Decodes UTF-8 and hands each UTF-16 code unit to `unit`. Returns how many bytes it decoded:
// all of them, or fewer when the bytes end inside a sequence that is valid so far (it goes on
// in the next bytes); npos when the bytes are no UTF-8 (overlong forms, surrogates and values
// past U+10FFFF included).
template <typename Sink>
std::size_t decodeUtf8(const std::uint8_t* bytes, std::size_t size, Sink&& unit) {
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            unit(lead);
            ++i;
            continue;
        }
        int follow = 0;
        std::uint32_t code = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return std::string_view::npos;
        }
        std::size_t next = i + 1;
        for (int k = 0; k < follow; ++k, ++next) {
            if (next == size) {
                return i;
            }
            const std::uint8_t byte = bytes[next];
            if (byte < low || byte > high) {
                return std::string_view::npos;
            }
            low = 0x80;
            high = 0xBF;
            code = (code << 6) | (byte & 0x3F);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
        i = next;
    }
    return size;
}

class TextWriter {
public:
    TextWriter(InputStream& in, OutputStream& out) : in_(in), out_(out) {}

    void convert() {
        out_.writeAll([this] { convertStream(); });
    }

private:
    void convertStream() {
        const std::uint8_t* signature = in_.take(kSignature.size());
        if (std::memcmp(signature, kSignature.data(), kSignature.size()) != 0) {
            throw invalidStreamFormat();
        }
        convertObject();
    }

    void convertObject() {
        enter();
        std::uint8_t flags = 0;
        std::int64_t position = 0;
        if (in_.peek() >= kObjectFlagMark) {
            flags = in_.readByte() & 0x0F;
            if ((flags & kObjectUnusedFlag) != 0) {
                throw invalidStreamFormat();
            }
            if ((flags & kObjectHasPosition) != 0) {
                position = readIntegerValue();
            }
        }
        const std::string_view className = readName();
        std::array<char, kMaxNameLength> classCopy{};
        copyBytes(classCopy.data(), className.data(), className.size());
        const std::string_view objectName = readName();

        indent((flags & kObjectInline) != 0      ? "inline "
               : (flags & kObjectInherited) != 0 ? "inherited "
                                                 : "object ");
        if (!objectName.empty()) {
            out_.put(objectName);
            out_.put(": ");
        }
        out_.put(std::string_view(classCopy.data(), className.size()));
        if ((flags & kObjectHasPosition) != 0) {
            putBracketed(position);
        }
        out_.put(kLineEnd);

        ++level_;
        convertProperties(kObjectPropertyLines);
        in_.readByte();
        while (in_.peek() != 0) {
            convertObject();
        }
        in_.readByte();
        --level_;

        indent("end\r\n");
        leave();
    }

    // An object's property lines end in CR LF; an item's begin with it.
    static constexpr std::size_t kObjectPropertyLines = 2;
    static constexpr std::size_t kItemPropertyLines = 0;

    // The properties of an object or an item (`from` as convertProperty has it), up to their
    // end marker, left unread.
    void convertProperties(std::size_t from) {
        while (in_.peek() != 0) {
            if (!convertRunOfProperties(from)) {
                convertProperty(from);
                if (from == kObjectPropertyLines) {
                    out_.put(kLineEnd);
                }
            }
        }
    }

    // The bytes held and the room a run of property lines asks for, and the most text one line
    // of simple value takes below `lineStart`.
    static constexpr std::size_t kRunInput = kStreamBufferSize / 2;
    static constexpr std::size_t kRunOutput = kStreamBufferSize;
    static constexpr std::size_t maxLineText(std::size_t lineStart) {
        return lineStart + kCopyBlock + kMaxShortStringLength + 3 + kMaxSimpleValueText +
               kLineEnd.size();
    }

    // While the reader holds many bytes, the property lines from there follow one another in
    // one piece of room with both positions in registers: the reader's and the writer's
    // bookkeeping is updated once for the run, and never fetched back from memory between two
    // lines. The run stops at the end marker, before the bytes held or the room could fall
    // short, or after a value of another kind, written through the reader. False when the
    // reader holds too few bytes: nothing was written.
    bool convertRunOfProperties(std::size_t from) {
        const std::uint8_t* const inStart = in_.held(kRunInput);
        if (inStart == nullptr) {
            return false;
        }
        char* const outStart = out_.room(kRunOutput);
        const std::size_t lineStart = 2 - from + 2 * static_cast<std::size_t>(level_);
        const std::uint8_t* in = inStart;
        char* out = outStart;
        do {
            copyLineStart(out, from, lineStart);
            const std::size_t length = in[0];
            copyHeldName(out + lineStart, in + 1, length);
            std::memcpy(out + lineStart + length, " = ", 3);
            out += lineStart + length + 3;
            in += 1 + length;
            std::size_t size = 0;
            char* const end = writeSimpleValue(out, in, size);
            if (end == nullptr) {
                in_.skip(static_cast<std::size_t>(in - inStart));
                out_.commit(static_cast<std::size_t>(out - outStart));
                convertTaggedValue();
                if (from == kObjectPropertyLines) {
                    out_.put(kLineEnd);
                }
                return true;
            }
            in += size;
            out = end;
            if (from == kObjectPropertyLines) {
                std::memcpy(out, kLineEnd.data(), kLineEnd.size());
                out += kLineEnd.size();
            }
        } while (*in != 0 &&
                 static_cast<std::size_t>(in - inStart) <= kRunInput - kMaxHeldProperty &&
                 static_cast<std::size_t>(out - outStart) <= kRunOutput - maxLineText(lineStart));
        in_.skip(static_cast<std::size_t>(in - inStart));
        out_.commit(static_cast<std::size_t>(out - outStart));
        return true;
    }

    // A property's line start (from kLineBreakAndIndent's `from`), its name and " = ", in one
    // piece of room: most lines hold a short name and a short value.
    void convertProperty(std::size_t from) {
        const std::size_t lineStart = 2 - from + 2 * static_cast<std::size_t>(level_);
        // Name and value held whole: the line is written in one piece of room, both positions
        // in registers, and the bookkeeping updated once for the line.
        if (const std::uint8_t* held = in_.held(kMaxHeldProperty)) {
            char* const at = out_.room(lineStart + kMaxShortStringLength + 3 + kMaxSimpleValueText);
            copyLineStart(at, from, lineStart);
            const std::size_t length = held[0];
            copyHeldName(at + lineStart, held + 1, length);
            std::memcpy(at + lineStart + length, " = ", 3);
            std::size_t size = 0;
            if (char* const end =
                    writeSimpleValue(at + lineStart + length + 3, held + 1 + length, size)) {
                in_.skip(1 + length + size);
                out_.commit(static_cast<std::size_t>(end - at));
                return;
            }
            in_.skip(1 + length);
            out_.commit(lineStart + length + 3);
            convertTaggedValue();
            return;
        }
        // The line start is committed before the name is read, so that a stream cut short
        // inside the name leaves the same text as it always did; the room past it stays
        // reserved.
        char* at = out_.room(lineStart + kMaxShortStringLength + kCopyBlock);
        copyLineStart(at, from, lineStart);
        out_.commit(lineStart);
        const std::size_t length = in_.readByte();
        in_.takeInto(at + lineStart, length);
        std::memcpy(at + lineStart + length, " = ", 3);
        out_.commit(length + 3);
        convertValue();
    }

    void convertValue() {
        // Most values are a few bytes, all held in the reader: those are written with both
        // positions in registers and the reader's and the writer's bookkeeping updated once
        // (every byte written could alias it, and each step would go through memory).
        if (const std::uint8_t* held = in_.held(kMaxSimpleValue + kHeldReadPast)) {
            char* const at = out_.room(kMaxSimpleValueText);
            std::size_t size = 0;
            if (char* const end = writeSimpleValue(at, held, size)) {
                in_.skip(size);
                out_.commit(static_cast<std::size_t>(end - at));
                return;
            }
        }
        convertTaggedValue();
    }

    // Any value, read tag by tag through the reader.
    void convertTaggedValue() {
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
        case ValueTag::Int64:
            putInteger(static_cast<std::int64_t>(in_.readUInt64()));
            break;
        case ValueTag::Extended:
            out_.put(extendedToText(decodeExtended(in_.take(kExtendedSize))));
            break;
        case ValueTag::Single:
            out_.put(extendedToText(extendedFromSingle(in_.readUInt32())));
            out_.put('s');
            break;
        case ValueTag::Double:
            out_.put(extendedToText(extendedFromDouble(in_.readUInt64())));
            break;
        case ValueTag::Date:
            out_.put(extendedToText(extendedFromDouble(in_.readUInt64())));
            out_.put('d');
            break;
        case ValueTag::Currency:
            putCurrency(static_cast<std::int64_t>(in_.readUInt64()));
            break;
        case ValueTag::String: {
            // A short string stays on its line whatever its length, as 16-bit forms have it.
            const std::size_t length = in_.readByte();
            beginString(length, Pieces::Never);
            putBytes(in_.take(length), length);
            endString();
            break;
        }
        case ValueTag::LongString:
            putLongString(in_.readUInt32());
            break;
        case ValueTag::WideString:
            putWideString(in_.readUInt32());
            break;
        case ValueTag::Utf8String:
            putUtf8String(in_.readUInt32());
            break;
        case ValueTag::Ident:
            putName();
            break;
        case ValueTag::False:
            out_.put(kFalseText);
            break;
        case ValueTag::True:
            out_.put(kTrueText);
            break;
        case ValueTag::Nil:
            out_.put(kNilText);
            break;
        case ValueTag::Binary:
            convertBinary();
            break;
        case ValueTag::Set:
            convertSet();
            break;
        case ValueTag::Collection:
            convertCollection();
            break;
        default:
            // An end marker or an unknown tag stands for no value: the line stays empty after
            // " = " and the next byte is read as what follows the value.
            break;
        }
    }

    // An object's position or an item's order: an integer value of 8, 16 or 32 bits.
    std::int64_t readIntegerValue() {
        switch (static_cast<ValueTag>(in_.readByte())) {
        case ValueTag::Int8:
            return static_cast<std::int8_t>(in_.readByte());
        case ValueTag::Int16:
            return static_cast<std::int16_t>(in_.readUInt16());
        case ValueTag::Int32:
            return static_cast<std::int32_t>(in_.readUInt32());
        default:
            throw invalidStreamFormat();
        }
    }

    void putBracketed(std::int64_t value) {
        out_.put(" [");
        putInteger(value);
        out_.put(']');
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

    // Items one level deeper than the line holding "<", their properties one deeper again,
    // and ">" right after the last item's "end".
    void convertCollection() {
        enter();
        out_.put('<');
        ++level_;
        while (in_.peek() != 0) {
            enter();
            const auto start = static_cast<ValueTag>(in_.peek());
            const bool ordered =
                start == ValueTag::Int8 || start == ValueTag::Int16 || start == ValueTag::Int32;
            const std::int64_t order = ordered ? readIntegerValue() : 0;
            if (in_.readByte() != kItemStart) {
                throw invalidStreamFormat();
            }
            breakLine("item");
            if (ordered) {
                putBracketed(order);
            }
            ++level_;
            convertProperties(kItemPropertyLines);
            in_.readByte();
            --level_;
            breakLine("end");
            leave();
        }
        in_.readByte();
        --level_;
        out_.put('>');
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
        while (in_.peek() != 0) {
            putName(first ? "" : ", ");
            first = false;
        }
        in_.readByte();
        out_.put(']');
    }

    // The amount in units of 1/10,000, as an exact decimal without trailing zeros.
    void putCurrency(std::int64_t units) {
        const std::uint64_t magnitude =
            units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
        if (units < 0) {
            out_.put('-');
        }
        putUnsigned(magnitude / 10000);
        std::uint64_t fraction = magnitude % 10000;
        if (fraction != 0) {
            std::array<char, 5> digits = {'.', '0', '0', '0', '0'};
            std::size_t length = 5;
            for (std::size_t i = 4; i >= 1; --i) {
                digits[i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            while (digits[length - 1] == '0') {
                --length;
            }
            // A byte at a time: through the writer's short copy the compiler takes this small
            // array for one it may read past (a false -Warray-bounds under the thread
            // sanitizer's build).
            for (std::size_t i = 0; i < length; ++i) {
                out_.put(digits[i]);
            }
        }
        out_.put('c');
    }

    void putLongString(std::uint32_t length) {
        beginString(length);
        std::uint64_t remaining = length;
        while (remaining > 0) {
            const std::size_t count = std::min<std::uint64_t>(remaining, kStreamBufferSize);
            putBytes(in_.take(count), count);
            remaining -= count;
        }
        endString();
    }

    void putWideString(std::uint32_t count) {
        beginString(count);
        std::uint64_t remaining = std::uint64_t{2} * count;
        while (remaining > 0) {
            const std::size_t chunk = std::min<std::uint64_t>(remaining, kStreamBufferSize);
            putWideUnits(in_.take(chunk), chunk / 2);
            remaining -= chunk;
        }
        endString();
    }

    // Written as the wide string it stands for; bytes that are no UTF-8 are written as they
    // are, like a string of bytes. Where the string does not fit the buffer it is read twice:
    // once to check it and count its code units, which decide its pieces, once to write it.
    void putUtf8String(std::uint32_t length) {
        if (length <= kStreamBufferSize) {
            std::size_t count = length;
            const std::uint8_t* bytes = in_.view(count);
            if (count < length) {
                throw qb::EReadError();
            }
            std::uint64_t units = 0;
            if (decodeUtf8(bytes, length, [&](std::uint32_t) { ++units; }) == length) {
                beginString(units);
                decodeUtf8(bytes, length, [this](std::uint32_t unit) { putWideUnit(unit); });
            } else {
                beginString(length);
                putBytes(bytes, length);
            }
            endString();
            in_.skip(length);
            return;
        }
        const std::uint64_t start = in_.offset();
        std::uint64_t units = 0;
        const bool valid = walkUtf8(length, [&](std::uint32_t) { ++units; });
        in_.rewind(start);
        if (!valid) {
            putLongString(length);
            return;
        }
        beginString(units);
        walkUtf8(length, [this](std::uint32_t unit) { putWideUnit(unit); });
        endString();
    }

    // The next `length` bytes decoded as UTF-8 a buffer at a time; false at the first fault.
    template <typename Sink>
    bool walkUtf8(std::uint64_t length, Sink&& unit) {
        std::uint64_t remaining = length;
        while (remaining > 0) {
            const std::size_t wanted = std::min<std::uint64_t>(remaining, kStreamBufferSize);
            std::size_t count = wanted;
            const std::uint8_t* bytes = in_.view(count);
            if (count == 0) {
                throw qb::EReadError();
            }
            const std::size_t decoded = decodeUtf8(bytes, count, unit);
            if (decoded == std::string_view::npos || (decoded < count && count == remaining)) {
                return false;
            }
            if (decoded < count && count < wanted) {
                throw qb::EReadError();
            }
            in_.skip(decoded);
            remaining -= decoded;
        }
        return true;
    }

    enum class Pieces { Never, PastPieceLength };

    // One string value, of any kind: quoted runs and #n. A long, wide or UTF-8 string longer
    // than kStringPieceLength characters goes in pieces of that many, each on a line of its
    // own one level deeper, joined by " +"; any other stays on the line.
    void beginString(std::uint64_t length, Pieces pieces = Pieces::PastPieceLength) {
        split_ = pieces == Pieces::PastPieceLength && length > kStringPieceLength;
        pieceLeft_ = split_ ? 0 : std::numeric_limits<std::uint64_t>::max();
        firstPiece_ = true;
        quoted_ = false;
        if (length == 0) {
            out_.put(kEmptyString);
        }
        if (split_) {
            ++level_;
        }
    }

    void endString() {
        closeQuote();
        if (split_) {
            --level_;
        }
    }

    void nextPiece() {
        closeQuote();
        if (!firstPiece_) {
            out_.put(" +");
        }
        breakLine();
        firstPiece_ = false;
        pieceLeft_ = kStringPieceLength;
    }

    void openQuote() {
        if (!quoted_) {
            out_.put('\'');
            quoted_ = true;
        }
    }

    void closeQuote() {
        if (quoted_) {
            out_.put('\'');
            quoted_ = false;
        }
    }

    // How many of the `count` characters still to write go on the current piece, a new one
    // begun when the current is full; they are taken off `count`.
    std::size_t takeSpan(std::size_t& count) {
        if (pieceLeft_ == 0) {
            nextPiece();
        }
        const auto span = static_cast<std::size_t>(std::min<std::uint64_t>(count, pieceLeft_));
        pieceLeft_ -= span;
        count -= span;
        return span;
    }

    // Bytes as quoteBytes writes them, a few hundred at a time into room reserved for the
    // longest text they can take.
    void putBytes(const std::uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            for (std::size_t span = takeSpan(count); span > 0;) {
                const std::size_t now = std::min(span, kCharactersAtOnce);
                span -= now;
                char* const start = out_.room(kMaxByteText * now + kSmallDecimalStore);
                char* const end = quoteBytes(start, bytes, bytes + now, quoted_);
                bytes += now;
                out_.commit(static_cast<std::size_t>(end - start));
            }
        }
    }

    // `count` UTF-16LE code units as quoteUnits writes them, as putBytes writes bytes.
    void putWideUnits(const std::uint8_t* units, std::size_t count) {
        while (count > 0) {
            for (std::size_t span = takeSpan(count); span > 0;) {
                const std::size_t now = std::min(span, kCharactersAtOnce);
                span -= now;
                char* const start = out_.room(kMaxUnitText * now + kSmallDecimalStore);
                char* const end = quoteUnits(start, units, units + 2 * now, quoted_);
                units += 2 * now;
                out_.commit(static_cast<std::size_t>(end - start));
            }
        }
    }

    // A UTF-16 code unit: printable ASCII but the apostrophe quoted, any other as #n.
    void putWideUnit(std::uint32_t unit) {
        if (pieceLeft_ == 0) {
            nextPiece();
        }
        --pieceLeft_;
        if (unit >= 32 && unit <= 126 && unit != '\'') {
            openQuote();
            out_.put(static_cast<char>(unit));
        } else {
            closeQuote();
            out_.put('#');
            putUnsigned(unit);
        }
    }

    // Digits straight into the output buffer: no copy through a scratch array.
    template <typename Integer>
    void putDecimal(Integer value) {
        constexpr std::size_t kMaxDigits = 20;
        char* at = out_.room(kMaxDigits);
        const auto result = std::to_chars(at, at + kMaxDigits, value);
        out_.commit(static_cast<std::size_t>(result.ptr - at));
    }
    void putInteger(std::int64_t value) {
        char* const at = out_.room(kMaxIntegerText);
        out_.commit(static_cast<std::size_t>(writeInteger(at, value) - at));
    }
    void putUnsigned(std::uint64_t value) { putDecimal(value); }

    // An identifier value or a set's member, as stored, after `separator`; nothing is written
    // when the stream ends inside the name.
    void putName(std::string_view separator = {}) {
        const std::size_t length = in_.readByte();
        char* const at =
            out_.room(separator.size() + kMaxShortStringLength + BufferedReader::kShortCopy);
        copyBytes(at, separator.data(), separator.size());
        in_.takeInto(at + separator.size(), length);
        out_.commit(separator.size() + length);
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

    // The indentation of a line, then `text`.
    void indent(std::string_view text = {}) {
        putLineStart(2, 2 * static_cast<std::size_t>(level_), text);
    }

    // CR LF and the indentation of the next line, then `text`: binary data writes one every
    // 32 bytes.
    void breakLine(std::string_view text = {}) {
        putLineStart(0, 2 + 2 * static_cast<std::size_t>(level_), text);
    }

    // A piece of kLineBreakAndIndent, copied in fixed blocks rather than by a call per line
    // (the blocks' tail lands in free room and is written over next), and the short `text`
    // that starts the line, in the same room.
    void putLineStart(std::size_t from, std::size_t length, std::string_view text) {
        char* at = out_.room(length + kCopyBlock + text.size());
        copyLineStart(at, from, length);
        copyBytes(at + length, text.data(), text.size());
        out_.commit(length + text.size());
    }
    static void copyLineStart(char* at, std::size_t from, std::size_t length) {
        for (std::size_t i = 0; i < length; i += kCopyBlock) {
            std::memcpy(at + i, kLineBreakAndIndent.data() + from + i, kCopyBlock);
        }
    }

    void enter() {
        if (++nesting_ > kMaxNesting) {
            throw invalidStreamFormat();
        }
    }
    void leave() { --nesting_; }

    // Held here rather than by reference: every byte written could alias a reference's
    // target, and the reader's position would be fetched through one more load each time.
    BufferedReader in_;
    BufferedWriter out_;
    int level_ = 0;
    int nesting_ = 0;
    // The string being written.
    bool split_ = false;
    bool firstPiece_ = true;
    bool quoted_ = false;
    std::uint64_t pieceLeft_ = 0;
};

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
    TextWriter(in, out).convert();
}

} // namespace qb::formconv
