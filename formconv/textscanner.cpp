// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/textscanner.h"

#include "formconv/formerrors.h"
#include "formconv/valuewriter.h"
#include "platform/core/text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qb::formconv {

namespace {

// Letters and the underscore: what an identifier starts with; told by one load.
constexpr std::array<bool, 256> makeLetters() {
    std::array<bool, 256> letters{};
    for (int c = 0; c < 256; ++c) {
        letters[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    return letters;
}
constexpr std::array<bool, 256> kLetters = makeLetters();

bool isLetter(unsigned char c) {
    return kLetters[c];
}

// Letters, digits and the underscore: what an identifier goes on with.
constexpr std::array<bool, 256> makeIdentifierChars() {
    std::array<bool, 256> chars{};
    for (int c = 0; c < 256; ++c) {
        chars[c] =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9');
    }
    return chars;
}
constexpr std::array<bool, 256> kIdentifierChars = makeIdentifierChars();

constexpr bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isFloatPart(unsigned char c) {
    return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

constexpr std::array<std::int8_t, 256> makeHexValues() {
    std::array<std::int8_t, 256> values{};
    for (auto& value : values) {
        value = -1;
    }
    for (int c = 0; c < 10; ++c) {
        values['0' + c] = static_cast<std::int8_t>(c);
    }
    for (int c = 0; c < 6; ++c) {
        values['A' + c] = static_cast<std::int8_t>(10 + c);
        values['a' + c] = static_cast<std::int8_t>(10 + c);
    }
    return values;
}
constexpr std::array<std::int8_t, 256> kHexValues = makeHexValues();

// Each pair of bytes read as two hexadecimal digits (first byte high): the byte they give, or
// -1. One load decodes a byte of binary data.
const std::array<std::int16_t, 65536>& hexPairValues() {
    static const std::array<std::int16_t, 65536> table = [] {
        std::array<std::int16_t, 65536> values{};
        for (std::size_t pair = 0; pair < values.size(); ++pair) {
            // -1 marks a byte that is no digit: the sign is meant to come along.
            const int high = kHexValues[pair >> 8];  // NOLINT(bugprone-signed-char-misuse)
            const int low = kHexValues[pair & 0xFF]; // NOLINT(bugprone-signed-char-misuse)
            values[pair] = static_cast<std::int16_t>((high | low) < 0 ? -1 : (high << 4) | low);
        }
        return values;
    }();
    return table;
}

// Sixteen hexadecimal digits, loaded as two little-endian words, to their eight bytes; false
// when any of the sixteen is no hexadecimal digit. Each byte is range-checked at once against
// 0-9 and, with the lower-case bit set, against a-f (a byte with its top bit set is never a
// digit); a digit's value is its low nibble, plus 9 for the letters, which have bit 6 set.
// The two words go through the same steps side by side, in one vector where the processor
// has them.
bool decodeSixteenDigits(const unsigned char* chars, std::uint8_t* bytes) {
    typedef std::uint64_t Words __attribute__((vector_size(16)));
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t tops = 0x8080808080808080ULL;
    Words words;
    std::memcpy(&words, chars, sizeof words);
    const Words topBits = words & tops;
    const Words high = words | tops;
    const Words folded = high | (0x20 * ones);
    const Words digits = ((high - '0' * ones) & ~(high - ('9' + 1) * ones)) |
                         ((folded - 'a' * ones) & ~(folded - ('f' + 1) * ones));
    const Words valid = (digits & tops) ^ tops;
    if (((topBits[0] | topBits[1]) | (valid[0] | valid[1])) != 0) {
        return false;
    }
    const Words values = (words & (0x0F * ones)) + ((words >> 6) & ones) * 9;
    Words pairs = ((values & 0x00FF00FF00FF00FFULL) << 4) | ((values >> 8) & 0x00FF00FF00FF00FFULL);
    pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFFULL;
    pairs = (pairs | (pairs >> 16)) & 0x00000000FFFFFFFFULL;
    const std::uint32_t first = static_cast<std::uint32_t>(pairs[0]);
    const std::uint32_t second = static_cast<std::uint32_t>(pairs[1]);
    std::memcpy(bytes, &first, sizeof first);
    std::memcpy(bytes + 4, &second, sizeof second);
    return true;
}

#if !defined(__SSE2__)
// Bytes that end a run of a quoted piece: its closing apostrophe, or a fault (quotedStops
// below tells the same bytes sixteen at a time).
constexpr std::array<bool, 256> makeQuoteStops() {
    std::array<bool, 256> stops{};
    stops[0] = stops['\n'] = stops['\r'] = stops['\''] = true;
    return stops;
}
constexpr std::array<bool, 256> kQuoteStops = makeQuoteStops();

constexpr std::array<bool, 256> makeQuoted() {
    std::array<bool, 256> quoted{};
    for (std::size_t c = 0; c < quoted.size(); ++c) {
        quoted[c] = !kQuoteStops[c];
    }
    return quoted;
}
// Bytes a run of a quoted piece goes on with.
constexpr std::array<bool, 256> kQuoted = makeQuoted();
#endif

constexpr std::uint32_t kMaxWideUnit = 0xFFFF;

constexpr bool isNumberSuffix(unsigned char c) {
    return c == 's' || c == 'c' || c == 'd';
}

// What makes the digits before it something other than a plain integer: a float's
// characters, or a suffix letter.
constexpr std::array<bool, 256> makeNumberGoesOn() {
    std::array<bool, 256> goesOn{};
    for (int c = 0; c < 256; ++c) {
        goesOn[c] = isFloatPart(static_cast<unsigned char>(c)) ||
                    isNumberSuffix(static_cast<unsigned char>(c));
    }
    return goesOn;
}
constexpr std::array<bool, 256> kNumberGoesOn = makeNumberGoesOn();

} // namespace

TextScanner::TextScanner(InputStream& in) : in_(in) {
    buffer_[0] = 0;
    next();
}

void TextScanner::fail(std::string_view fault) const {
    throw EParserError(fault, line_);
}

// Keeps the bytes not yet scanned, fills the rest of the buffer, and closes the new slice
// with a zero. False when the new slice is empty: the text has ended.
bool TextScanner::refill() {
    if (sliceEnd_ < end_) {
        buffer_[sliceEnd_] = held_;
    }
    const std::size_t kept = end_ - position_;
    std::memmove(buffer_.data(), buffer_.data() + position_, kept);
    position_ = 0;
    end_ = kept;
    while (end_ < kStreamBufferSize) {
        const std::size_t got = in_.read(buffer_.data() + end_, kStreamBufferSize - end_);
        if (got == 0) {
            break;
        }
        end_ += got;
    }
    prefetchNextSlice();
    sliceEnd_ = end_;
    if (end_ == kStreamBufferSize) {
        std::size_t lineEnd = kStreamBufferSize;
        while (lineEnd > 0 && buffer_[lineEnd - 1] != '\n') {
            --lineEnd;
        }
        if (lineEnd == 0) {
            fail(messages::lineTooLong);
        }
        sliceEnd_ = lineEnd;
    }
    held_ = buffer_[sliceEnd_];
    buffer_[sliceEnd_] = 0;
    return buffer_[0] != 0;
}

// A text held in memory is copied into the buffer a slice at a time, and that copy waited on
// memory for each slice. The next slice's bytes are asked for now, so that they arrive while
// this slice is scanned.
void TextScanner::prefetchNextSlice() const {
    const std::string_view ahead = in_.heldBytes();
    const std::size_t count = std::min(ahead.size(), kStreamBufferSize);
    constexpr std::size_t kCacheLine = 64;
    for (std::size_t at = 0; at < count; at += kCacheLine) {
        __builtin_prefetch(ahead.data() + at);
    }
}

// Where the blanks from `at` end: at the first byte that is no blank, or at a zero (the
// slice's closing one, or one in the text). The line feeds passed are added to `lines`.
[[gnu::always_inline]] inline std::size_t TextScanner::blanksEnd(std::size_t at, int& lines) const {
    // Kept in locals while the run lasts, so that the loop does not go through memory.
    const unsigned char* const bytes = buffer_.data();
    // Most blanks are a line's end and the next line's indentation: the CR LF is passed
    // before the loop, which then starts on the spaces.
    if (bytes[at] == '\r' && bytes[at + 1] == '\n') {
        at += 2;
        ++lines;
    }
    for (;;) {
        // Indentation eight spaces at a time; the look-ahead room makes the read safe at
        // the slice's end, where the closing zero stops it.
        std::uint64_t eight;
        std::memcpy(&eight, bytes + at, sizeof eight);
        const std::uint64_t notSpaces = eight ^ 0x2020202020202020ULL;
        if (notSpaces == 0) {
            at += sizeof eight;
            continue;
        }
        if constexpr (std::endian::native == std::endian::little) {
            // The spaces before the first other byte, all at once.
            at += static_cast<std::size_t>(std::countr_zero(notSpaces)) / 8;
        }
        const unsigned char c = bytes[at];
        if (c > ' ' || c == 0) {
            return at;
        }
        if (c == '\r' && bytes[at + 1] == '\n') {
            // A line's end as CR LF, in one step.
            at += 2;
            ++lines;
            continue;
        }
        if (c == '\n') {
            ++lines;
        }
        ++at;
    }
}

unsigned char TextScanner::skipBlanks() {
    for (;;) {
        int lines = 0;
        position_ = blanksEnd(position_, lines);
        line_ += lines;
        const unsigned char c = buffer_[position_];
        if (c != 0) {
            return c;
        }
        // A zero inside the slice is part of the text and ends it as well.
        if (ended_ || position_ < sliceEnd_ || !refill()) {
            ended_ = true;
            return 0;
        }
    }
}

bool TextScanner::onlyBlanksFollow() {
    constexpr unsigned char kCtrlZ = 0x1A;
    // The bytes are looked at as they are, past the slice too: the byte under its closing zero
    // goes back, and the input is read on in fillings of the buffer with no bound on a line.
    if (sliceEnd_ < end_) {
        buffer_[sliceEnd_] = held_;
    }
    sliceEnd_ = end_;
    ended_ = true;
    for (;;) {
        for (; position_ < end_; ++position_) {
            switch (buffer_[position_]) {
            case '\n':
                ++line_;
                break;
            case ' ':
            case '\t':
            case '\r':
                break;
            case kCtrlZ:
                return true;
            default:
                return false;
            }
        }
        position_ = 0;
        end_ = in_.read(buffer_.data(), kStreamBufferSize);
        sliceEnd_ = end_;
        if (end_ == 0) {
            return true;
        }
    }
}

// Where the run of bytes that `accepted` takes ends, from `from` on. The slice's closing
// zero is never taken, so the run stops inside the slice.
[[gnu::always_inline]] inline std::size_t
TextScanner::skipWhile(std::size_t from, const std::array<bool, 256>& accepted) const {
    const unsigned char* at = buffer_.data() + from;
    // Two bytes a step: names run several bytes, and the loop's own steps cost as much as
    // the looking. The slice's closing zero stops both.
    while (accepted[at[0]] && accepted[at[1]]) {
        at += 2;
    }
    if (accepted[at[0]]) {
        ++at;
    }
    return static_cast<std::size_t>(at - buffer_.data());
}

#if defined(__SSE2__)
namespace {

// One bit for each of the sixteen bytes that ends a run of a quoted piece: the run ends at
// the lowest bit set.
unsigned quotedStops(__m128i bytes) {
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\''))));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

} // namespace
#endif

// Strings run longer than names: sixteen bytes at a time where the processor has the
// instructions, each group stored to `to` whole as soon as it is loaded, so that the copy
// needs no branch on the run's length; `to` ends past the run. The run ends at the slice's
// closing zero at the latest, and the look-ahead room past the slice and past the string's
// bytes makes the loads and stores safe.
[[gnu::always_inline]] inline const unsigned char*
TextScanner::copyQuotedRun(const unsigned char* from, char*& to) {
#if defined(__SSE2__)
    for (;;) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
        if (const unsigned stops = quotedStops(bytes)) {
            const auto count = static_cast<std::size_t>(std::countr_zero(stops));
            to += count;
            return from + count;
        }
        from += 16;
        to += 16;
    }
#else
    const unsigned char* end = from;
    while (kQuoted[*end]) {
        ++end;
    }
    copyBytes(to, from, static_cast<std::size_t>(end - from));
    to += end - from;
    return end;
#endif
}

// A number token: digits after its first character; then, when a float's character follows,
// every float character after them. Its suffix letter, if any, stands at the end returned.
[[gnu::always_inline]] inline std::size_t TextScanner::numberEnd(std::size_t from,
                                                                 TokenKind& kind) const {
    kind = TokenKind::Integer;
    std::size_t at = from + 1;
    while (isDigit(buffer_[at])) {
        ++at;
    }
    if (isFloatPart(buffer_[at])) {
        kind = TokenKind::Float;
        while (isFloatPart(buffer_[at])) {
            ++at;
        }
    }
    return at;
}

// Where the identifiers joined by "." that start at `from` end (at `from` when no letter
// stands there); blanks around a "." are left to the general way, which takes them.
[[gnu::always_inline]] inline std::size_t TextScanner::dottedEnd(std::size_t from) const {
    if (!isLetter(buffer_[from])) {
        return from;
    }
    std::size_t end = skipWhile(from + 1, kIdentifierChars);
    while (buffer_[end] == '.' && isLetter(buffer_[end + 1])) {
        end = skipWhile(end + 2, kIdentifierChars);
    }
    return end;
}

// Whether the identifier from `start` to `end` spells `keyword` (given in capitals, at most
// eight letters) in any case of its ASCII letters, as isKeyword() tells of a token. The
// identifier's bytes are compared at once with the lower-case bit cleared: of the bytes an
// identifier holds, only a letter's two cases give a capital that way. The look-ahead room
// past the slice makes the eight-byte load safe.
[[gnu::always_inline]] inline bool TextScanner::spelledAt(std::size_t start, std::size_t end,
                                                          std::string_view keyword) const {
    if (end - start != keyword.size()) {
        return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, buffer_.data() + start, sizeof word);
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < keyword.size(); ++i) {
            expected |= std::uint64_t{static_cast<unsigned char>(keyword[i])} << (8 * i);
        }
        const std::uint64_t kept = keyword.size() * 8 >= 64
                                       ? ~std::uint64_t{0}
                                       : (std::uint64_t{1} << (keyword.size() * 8)) - 1;
        return ((word & 0xDFDFDFDFDFDFDFDFULL) & kept) == expected;
    }
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        if (qb::asciiUpper(static_cast<char>(buffer_[start + i])) != keyword[i]) {
            return false;
        }
    }
    return true;
}

[[gnu::flatten]] bool TextScanner::writePlainRun(BufferedWriter& out, bool inItem) {
    // Where the token after the last line written starts, and its line: held here, where
    // the bytes written to `out` cannot be taken to change them.
    NextToken after{};
    OutputRun run(out);
    // The name token is whole in the slice, from where it started to the position, unless it
    // was cut: a name that long goes the general way.
    if (tokenLength_ >= kMaxTokenLength ||
        !writePlainLine(run, position_ - tokenLength_, position_, line_, after)) {
        return false;
    }
    const unsigned char* const bytes = buffer_.data();
    for (;;) {
        const std::size_t start = after.start;
        if (!isLetter(bytes[start])) {
            break;
        }
        const std::size_t firstEnd = skipWhile(start + 1, kIdentifierChars);
        // "end" closes the object or item, and "object" starts a child: both are left to the
        // general way, which reads them as such; but between two items of a collection, an
        // "end" and the next "item" are passed here when a property follows, the item's end
        // and the next one's start written as the general way writes them.
        if (spelledAt(start, firstEnd, "END")) {
            if (!inItem || !passItemBoundary(run, firstEnd, after)) {
                break;
            }
            continue;
        }
        if (spelledAt(start, firstEnd, "OBJECT")) {
            break;
        }
        // A line that is not plain is read from its start, its name the current token.
        if (!writePlainLine(run, start, firstEnd, after.line, after)) {
            break;
        }
    }
    // What the lines wrote goes to the writer before the next token can fail.
    run.commit();
    position_ = after.start;
    line_ = after.line;
    next();
    return true;
}

// The flag byte, position, class and name of an object whose keyword is the current token,
// written as the general way writes them when the rest of its line is spelled plainly: " Name:
// Class" or " Class", then " [N]" with a decimal N of at most nine digits or nothing, and
// then the token after them on the same line or a later one, which is read. False, with
// nothing read or written, for any other.
bool TextScanner::writePlainObjectHeader(BufferedWriter& out, std::uint8_t flags) {
    const unsigned char* const bytes = buffer_.data();
    if (bytes[position_] != ' ' || !isLetter(bytes[position_ + 1])) {
        return false;
    }
    const std::size_t firstStart = position_ + 1;
    const std::size_t firstEnd = skipWhile(firstStart + 1, kIdentifierChars);
    std::size_t nameStart = firstStart;
    std::size_t nameEnd = firstStart;
    std::size_t classStart = firstStart;
    std::size_t classEnd = firstEnd;
    if (bytes[firstEnd] == ':') {
        if (bytes[firstEnd + 1] != ' ' || !isLetter(bytes[firstEnd + 2])) {
            return false;
        }
        nameEnd = firstEnd;
        classStart = firstEnd + 2;
        classEnd = skipWhile(classStart + 1, kIdentifierChars);
    }
    if (nameEnd - nameStart > kMaxTokenLength || classEnd - classStart > kMaxTokenLength) {
        return false;
    }
    std::size_t end = classEnd;
    bool hasPosition = false;
    std::int32_t position = 0;
    if (bytes[end] == ' ' && bytes[end + 1] == '[') {
        std::size_t at = end + 2;
        const bool negative = bytes[at] == '-';
        at += negative ? 1 : 0;
        const std::size_t digitsStart = at;
        std::int32_t value = 0;
        while (isDigit(bytes[at]) && at - digitsStart < 9) {
            value = value * 10 + (bytes[at] - '0');
            ++at;
        }
        if (at == digitsStart || bytes[at] != ']') {
            return false;
        }
        hasPosition = true;
        position = negative ? -value : value;
        end = at + 1;
    }
    int lines = 0;
    const std::size_t after = blanksEnd(end, lines);
    if (bytes[after] == 0 || bytes[after] == '[' || bytes[after] == ':') {
        return false;
    }
    if (hasPosition) {
        out.put(static_cast<char>(kObjectFlagMark | flags | kObjectHasPosition));
        putIntegerValue(out, position);
    } else if (flags != 0) {
        out.put(static_cast<char>(kObjectFlagMark | flags));
    }
    const auto part = [&](std::size_t from, std::size_t to) {
        return std::string_view(reinterpret_cast<const char*>(bytes + from),
                                std::min(to - from, kMaxNameLength));
    };
    putShortString(out, part(classStart, classEnd));
    putShortString(out, part(nameStart, nameEnd));
    position_ = after;
    line_ += lines;
    next();
    return true;
}

// An item's "end" whose identifier ends at `endEnd`, then "item" with no order, then the first
// letter of a property's name: the end and the start are written, and that letter becomes
// where the next token starts. False, with nothing written, for any other shape; the nesting
// is the same before and after, so the general way's bound holds as it was.
[[gnu::always_inline]] inline bool TextScanner::passItemBoundary(OutputRun& run, std::size_t endEnd,
                                                                 NextToken& after) {
    const unsigned char* const bytes = buffer_.data();
    int lines = 0;
    const std::size_t itemStart = blanksEnd(endEnd, lines);
    if (!isLetter(bytes[itemStart])) {
        return false;
    }
    const std::size_t itemEnd = skipWhile(itemStart + 1, kIdentifierChars);
    if (!spelledAt(itemStart, itemEnd, "ITEM")) {
        return false;
    }
    const std::size_t propertyStart = blanksEnd(itemEnd, lines);
    if (!isLetter(bytes[propertyStart])) {
        return false;
    }
    char* const at = run.room(2);
    at[0] = static_cast<char>(ValueTag::End);
    at[1] = static_cast<char>(kItemStart);
    run.advance(at + 2);
    after.start = propertyStart;
    after.line += lines;
    return true;
}

// The line whose name starts at `nameStart`, its first identifier ending at `firstEnd`, on
// line `line`, written when it is plain; nothing is written or kept unless the whole of it is
// taken. Inlined into its loop, with the string's scan: a call for each line cost more than
// the line's own checks; kept whole for that.
// NOLINTNEXTLINE(readability-function-size)
[[gnu::always_inline]] inline bool TextScanner::writePlainLine(OutputRun& run,
                                                               std::size_t nameStart,
                                                               std::size_t firstEnd, int line,
                                                               NextToken& next) {
    const unsigned char* const bytes = buffer_.data();
    // A path's name ("Title.Caption") is taken here when written without blanks.
    std::size_t nameEnd = firstEnd;
    if (bytes[nameEnd] == '.') {
        nameEnd = dottedEnd(nameEnd + 1);
        if (bytes[nameEnd - 1] == '.') {
            return false;
        }
    }
    // A path, like any token, is read by its first kMaxTokenLength bytes: a longer one goes
    // the general way, which cuts it.
    if (nameEnd - nameStart > kMaxTokenLength || bytes[nameEnd] != ' ' ||
        bytes[nameEnd + 1] != '=' || bytes[nameEnd + 2] != ' ') {
        return false;
    }
    const std::size_t start = nameEnd + 3;
    const unsigned char c = bytes[start];
    std::size_t end = 0;
    TokenKind kind = TokenKind::Identifier;
    std::int64_t integer = 0;
    if (isDigit(c) || (c == '-' && isDigit(bytes[start + 1]))) {
        // The digits are added up as they are passed; eighteen of them never pass 64 bits, and
        // a longer number goes the general way, which tells one out of range.
        kind = TokenKind::Integer;
        end = start + (c == '-' ? 1 : 0);
        // Two digits a step, as identifiers go.
        std::uint64_t value = 0;
        while (isDigit(bytes[end]) && isDigit(bytes[end + 1])) {
            value = value * 100 + (bytes[end] - '0') * 10 + (bytes[end + 1] - '0');
            end += 2;
        }
        if (isDigit(bytes[end])) {
            value = value * 10 + (bytes[end] - '0');
            ++end;
        }
        if (kNumberGoesOn[bytes[end]]) {
            return false;
        }
        constexpr std::size_t kDigitsWithinRange = 18;
        if (end - start > kDigitsWithinRange) {
            return false;
        }
        integer =
            c == '-' ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
    } else if (isLetter(c)) {
        end = dottedEnd(start);
        // A value, like a name, is read by its first kMaxTokenLength bytes: a longer one goes
        // the general way.
        if (end - start > kMaxTokenLength) {
            return false;
        }
    } else if (c == '\'' || c == '#') {
        // The string's bytes go where a string token's would; a faulty one leaves the
        // position where it was, and the general way stops at it. A string is never cut.
        const std::size_t nameAt = position_;
        position_ = start;
        const std::string_view fault = scanString();
        end = position_;
        position_ = nameAt;
        if (!fault.empty()) {
            return false;
        }
        kind = TokenKind::String;
    } else {
        return false;
    }
    // Where the next token starts, found now once for both uses: after an identifier, a "."
    // there goes on a dotted name, and after a string a "+" joins the next one. The blanks
    // are looked at up to the slice's end only: a value followed by the slice's last blanks
    // goes the general way.
    int lines = 0;
    const std::size_t after = blanksEnd(end, lines);
    if (bytes[after] == 0 || (kind == TokenKind::Identifier && bytes[after] == '.') ||
        (kind == TokenKind::String && bytes[after] == '+')) {
        return false;
    }
    next.start = after;
    next.line = line + lines;
    const auto text = [&](std::size_t from, std::size_t to) {
        return std::string_view(reinterpret_cast<const char*>(bytes + from), to - from);
    };
    const std::string_view string(stringBytes_.data(), stringLength_);
    // A string with no "#n" that only a wide string holds is a short one mostly: it goes like
    // the values of a few bytes. Any other goes through the writer itself.
    const bool shortString =
        kind == TokenKind::String && wideUnits_.empty() && string.size() <= kMaxShortString;
    if (kind == TokenKind::String && !shortString && string.size() <= kMaxStoredWideString &&
        isWide(wideUnits_)) {
        char* const room = run.room(kShortStringRoom + kWideStringRoom);
        run.advance(
            storeWideString(storeShortString(room, text(nameStart, nameEnd)), string, wideUnits_));
        return true;
    }
    if (kind == TokenKind::String && !shortString) {
        run.commit();
        putShortString(run.writer(), text(nameStart, nameEnd));
        putString(run.writer(), string, wideUnits_);
        run.resume();
        return true;
    }
    // The name and a value of a few bytes share one piece of room.
    char* const room = run.room(kShortStringRoom + kTaggedRoom);
    char* const value = storeShortString(room, text(nameStart, nameEnd));
    // A dotted identifier never spells False, True or nil: storeIdentifier() gives it the one
    // tag the general way gives it.
    run.advance(shortString                  ? storeTagged(value, ValueTag::String, string)
                : kind == TokenKind::Integer ? storeIntegerValue(value, integer)
                                             : storeIdentifier(value, text(start, end)));
    return true;
}

// Inlined into next(): a call for each token cost more than its short copy.
[[gnu::always_inline]] inline void TextScanner::takeText(std::size_t start) {
    const std::size_t length = std::min(position_ - start, kMaxTokenLength);
    // Most tokens are this short: one move of fixed size, which the look-ahead room past the
    // slice allows, in place of a copy that branches on the length.
    if (length <= kLookAhead) {
        std::memcpy(token_.data(), buffer_.data() + start, kLookAhead);
    } else {
        copyBytes(token_.data(), buffer_.data() + start, length);
    }
    tokenLength_ = length;
}

// Everything it calls is inlined into it: passing the blanks and scanning a string were calls
// of their own for nearly every token, each putting the position back through memory.
[[gnu::flatten]] void TextScanner::next() {
    tokenLength_ = 0;
    suffix_ = 0;
    const unsigned char c = nextNonBlank();
    if (c == 0) {
        kind_ = TokenKind::EndOfText;
        return;
    }
    const std::size_t start = position_;
    if (isLetter(c)) {
        kind_ = TokenKind::Identifier;
        position_ = skipWhile(position_ + 1, kIdentifierChars);
        takeText(start);
    } else if (c == '#' || c == '\'') {
        kind_ = TokenKind::String;
        if (const std::string_view fault = scanString(); !fault.empty()) {
            fail(fault);
        }
    } else if (c == '$') {
        kind_ = TokenKind::Integer;
        ++position_;
        while (kHexValues[buffer_[position_]] >= 0) {
            ++position_;
        }
        takeText(start);
    } else if (c == '-' || isDigit(c)) {
        position_ = numberEnd(position_, kind_);
        takeText(start);
        if (isNumberSuffix(buffer_[position_])) {
            suffix_ = static_cast<char>(buffer_[position_]);
            ++position_;
        }
    } else {
        kind_ = TokenKind::Char;
        ++position_;
        token_[0] = static_cast<char>(c);
        tokenLength_ = 1;
    }
}

// Fills the string's bytes and wide units from the position on; returns its fault, or nothing
// when it is whole. It does not fail by itself, so that a property line read at once can give
// a faulty string back to the general way, which then stops at it with the same message.
std::string_view TextScanner::scanString() {
    wideUnits_.clear();
    // A string never runs past its slice, so its bytes, no more than the text that spells
    // them, always fit the room kept for them. The scan goes through locals: each byte stored
    // to the string could otherwise alias the scanner's position, which would then go
    // through memory at every byte.
    char* const first = stringBytes_.data();
    char* to = first;
    const unsigned char* const bytes = buffer_.data();
    const unsigned char* at = bytes + position_;
    const auto stop = [&](std::string_view fault) {
        position_ = static_cast<std::size_t>(at - bytes);
        stringLength_ = static_cast<std::size_t>(to - first);
        return fault;
    };
    for (;;) {
        const unsigned char c = *at;
        if (c == '#') {
            ++at;
            // Two digits a step; the value stays within 32 bits, as it is checked at each.
            std::uint32_t value = 0;
            while (isDigit(at[0]) && isDigit(at[1])) {
                value = value * 100 + (at[0] - '0') * 10 + (at[1] - '0');
                if (value > kMaxWideUnit) {
                    return stop(messages::invalidPropertyValue);
                }
                at += 2;
            }
            if (isDigit(*at)) {
                value = value * 10 + (*at - '0');
                if (value > kMaxWideUnit) {
                    return stop(messages::invalidPropertyValue);
                }
                ++at;
            }
            if (value >= 0x80 && (value < 0xA0 || value > 0xFF)) {
                wideUnits_.push_back(
                    {static_cast<std::size_t>(to - first), static_cast<std::uint16_t>(value)});
            }
            *to++ = static_cast<char>(value > 0xFF ? 0 : value);
        } else if (c == '\'') {
            ++at;
            for (;;) {
                at = copyQuotedRun(at, to);
                if (*at != '\'') {
                    return stop(messages::invalidString);
                }
                ++at;
                if (*at != '\'') {
                    break;
                }
                // A doubled apostrophe stands for one.
                *to++ = '\'';
                ++at;
            }
        } else {
            return stop({});
        }
    }
}

std::size_t TextScanner::nextBinaryChunk(std::uint8_t* bytes) {
    const unsigned char c = nextNonBlank();
    if (c == '}') {
        ++position_;
        kind_ = TokenKind::Char;
        token_[0] = '}';
        tokenLength_ = 1;
        return 0;
    }
    const std::array<std::int16_t, 65536>& pairs = hexPairValues();
    std::size_t count = 0;
    const unsigned char* at = buffer_.data() + position_;
    if constexpr (std::endian::native == std::endian::little) {
        // Sixteen digits at a time while they last; the bytes read may run past the slice's
        // closing zero into the look-ahead room, and then the group is refused.
        while (count + 8 <= kMaxBinaryChunk && decodeSixteenDigits(at, bytes + count)) {
            count += 8;
            at += 16;
        }
    }
    while (count < kMaxBinaryChunk) {
        // at[1] may lie past the slice's closing zero when at[0] is that zero; the pair is
        // refused either way.
        const int value = pairs[(std::size_t{at[0]} << 8) | at[1]];
        if (value < 0) {
            break;
        }
        bytes[count++] = static_cast<std::uint8_t>(value);
        at += 2;
    }
    if (count == 0) {
        fail(messages::invalidBinary);
    }
    position_ = static_cast<std::size_t>(at - buffer_.data());
    return count;
}

} // namespace qb::formconv
