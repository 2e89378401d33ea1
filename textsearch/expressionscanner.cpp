// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/expressionscanner.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/text.h"
#include "textsearch/textsource.h"
#include "textsearch/typedforms.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLBOX_WIDE_SIFT 1
#endif

namespace qb {

namespace {

constexpr char ctrlZ = 0x1A;
constexpr std::size_t pageSize = 4096;
// Room before the read point for the carried tail, kept a page so the read point stays on a
// page boundary.
constexpr std::size_t headRoom = pageSize;
static_assert(headRoom >= ExpressionScanner::maxLineLength);
static_assert(ExpressionScanner::defaultBlockSize % pageSize == 0);
constexpr unsigned char caseBit = 0x20;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool isCapital(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}

// The index of the last line end in [0, end), or -1.
std::ptrdiff_t lastLineEnd(const char* data, std::ptrdiff_t end) {
    for (std::ptrdiff_t i = end - 1; i >= 0; --i) {
        if (isLineEnd(data[i])) {
            return i;
        }
    }
    return -1;
}

// The index of the first line end in [from, end), or -1.
std::ptrdiff_t nextLineEnd(const char* data, std::ptrdiff_t from, std::ptrdiff_t end) {
    for (std::ptrdiff_t i = from; i < end; ++i) {
        if (isLineEnd(data[i])) {
            return i;
        }
    }
    return -1;
}

#if defined(QUILLBOX_WIDE_SIFT)
// The processor's 32-byte compares, when it has them: the sift of a rare expression is
// most of the search's own time, the rest being the kernel's copy of the file.
const bool wideSift = __builtin_cpu_supports("avx2");

// From `i`, 32 places at a time while none of them holds the two sifting bytes: returns the
// mask of the first 32 places where some do (`i` on the first of them), or 0 with `i` on
// the first place not looked at.
__attribute__((target("avx2"))) unsigned siftWide(const char* data, std::ptrdiff_t& i,
                                                  std::ptrdiff_t lastStart, std::ptrdiff_t m,
                                                  unsigned char firstKey, unsigned char lastKey,
                                                  unsigned char firstBit, unsigned char lastBit) {
    const __m256i firstV = _mm256_set1_epi8(static_cast<char>(firstKey));
    const __m256i lastV = _mm256_set1_epi8(static_cast<char>(lastKey));
    const __m256i firstBitV = _mm256_set1_epi8(static_cast<char>(firstBit));
    const __m256i lastBitV = _mm256_set1_epi8(static_cast<char>(lastBit));
    for (; i + 31 <= lastStart; i += 32) {
        const __m256i a = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i)), firstBitV);
        const __m256i b = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + m - 1)), lastBitV);
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, firstV), _mm256_cmpeq_epi8(b, lastV))));
        if (mask != 0) {
            return mask;
        }
    }
    return 0;
}
#endif

// One form of an expression beyond ASCII, with the bytes that sift its places.
struct FormMatcher {
    explicit FormMatcher(TypedForm form)
        : bytes(std::move(form.bytes)), runs(std::move(form.runs)) {
        length = static_cast<std::ptrdiff_t>(bytes.size());
        // A byte of a letter pair is looked for with the bits the pair differs in set: a
        // few other bytes pass the sift too, and the compare in full sorts them out.
        const auto sift = [&](std::size_t at, unsigned char& key, unsigned char& bit) {
            const auto own = static_cast<unsigned char>(bytes[at]);
            bit = 0;
            for (const TypedForm::Run& run : runs) {
                if (!run.other.empty() && at >= run.offset && at < run.offset + run.length) {
                    bit = own ^ static_cast<unsigned char>(run.other[at - run.offset]);
                }
            }
            key = own | bit;
        };
        sift(0, firstKey, firstBit);
        sift(bytes.size() - 1, lastKey, lastBit);
    }

    bool matchesAt(const char* data) const {
        if (runs.empty()) {
            return std::memcmp(data, bytes.data(), bytes.size()) == 0;
        }
        for (const TypedForm::Run& run : runs) {
            const char* at = data + run.offset;
            if (run.length == 1) { // an ASCII letter, or a Windows-1252 one
                if (*at != bytes[run.offset] && (run.other.empty() || *at != run.other[0])) {
                    return false;
                }
                continue;
            }
            if (std::memcmp(at, bytes.data() + run.offset, run.length) != 0 &&
                (run.other.empty() || std::memcmp(at, run.other.data(), run.length) != 0)) {
                return false;
            }
        }
        return true;
    }

    bool siftPasses(const char* data) const {
        return (static_cast<unsigned char>(data[0]) | firstBit) == firstKey &&
               (static_cast<unsigned char>(data[length - 1]) | lastBit) == lastKey;
    }

    std::string bytes;
    std::vector<TypedForm::Run> runs;
    std::ptrdiff_t length = 0;
    unsigned char firstKey = 0, firstBit = 0, lastKey = 0, lastBit = 0;
};

#if defined(QUILLBOX_WIDE_SIFT)
// The places among the 32 from `i` where some form passes its sift.
__attribute__((target("avx2"))) unsigned siftForms(const char* data, std::ptrdiff_t i,
                                                   const std::vector<FormMatcher>& forms) {
    unsigned mask = 0;
    for (const FormMatcher& form : forms) {
        const __m256i a =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i)),
                            _mm256_set1_epi8(static_cast<char>(form.firstBit)));
        const __m256i b = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + form.length - 1)),
            _mm256_set1_epi8(static_cast<char>(form.lastBit)));
        mask |= static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
            _mm256_cmpeq_epi8(a, _mm256_set1_epi8(static_cast<char>(form.firstKey))),
            _mm256_cmpeq_epi8(b, _mm256_set1_epi8(static_cast<char>(form.lastKey))))));
    }
    return mask;
}
#endif

// The forms of an expression beyond ASCII, the shortest first: at a place both hold, the
// shorter reaches further into its line.
class FormsFinder {
public:
    FormsFinder() = default;
    explicit FormsFinder(std::vector<TypedForm> typed) {
        for (TypedForm& form : typed) {
            if (form.bytes.size() <= ExpressionScanner::maxLineLength &&
                form.bytes.find_first_of(std::string_view("\r\n\x1A", 3)) == std::string::npos) {
                forms_.emplace_back(std::move(form));
            }
        }
        std::sort(forms_.begin(), forms_.end(),
                  [](const FormMatcher& a, const FormMatcher& b) { return a.length < b.length; });
        if (!forms_.empty()) {
            minLength_ = forms_.front().length;
            maxLength_ = forms_.back().length;
        }
    }

    bool empty() const { return forms_.empty(); }
    std::ptrdiff_t minLength() const { return minLength_; }
    std::ptrdiff_t maxLength() const { return maxLength_; }

    std::ptrdiff_t find(const char* data, std::ptrdiff_t from, std::ptrdiff_t end,
                        std::ptrdiff_t& length) const {
        std::ptrdiff_t i = from;
#if defined(QUILLBOX_WIDE_SIFT)
        if (wideSift) {
            for (; i + 31 <= end - maxLength_; i += 32) {
                for (unsigned mask = siftForms(data, i, forms_); mask != 0; mask &= mask - 1) {
                    const std::ptrdiff_t at = i + __builtin_ctz(mask);
                    for (const FormMatcher& form : forms_) {
                        if (form.matchesAt(data + at)) {
                            length = form.length;
                            return at;
                        }
                    }
                }
            }
        }
#endif
        for (; i <= end - minLength_; ++i) {
            for (const FormMatcher& form : forms_) {
                if (i <= end - form.length && form.siftPasses(data + i) &&
                    form.matchesAt(data + i)) {
                    length = form.length;
                    return i;
                }
            }
        }
        return -1;
    }

private:
    std::vector<FormMatcher> forms_;
    std::ptrdiff_t minLength_ = 0;
    std::ptrdiff_t maxLength_ = 0;
};

// One loop over the blocks of a file: the carried tail, the line count of what was dropped and
// the start of the open line are its state from one block to the next, and the candidates of
// a block are looked at in place. Kept whole for that. `buf` is where the first read lands.
template <class Finder, class Source>
// NOLINTNEXTLINE(readability-function-size)
std::int64_t scanBlocks(const Finder& finder, Source& source, char* const readPoint,
                        char* const blockEnd, char* buf) {
    const std::ptrdiff_t keepMost = finder.maxLength() - 1;

    // Positions are relative to `buf`, the first byte held; data already dropped lies before
    // 0. Reads fill the block; only a full one is moved on, so a file that fits in it is read
    // and searched without any line counting unless it holds a hit.
    std::ptrdiff_t dataEnd = 0;
    std::ptrdiff_t openLineStart = 0; // start of the line the dropped data ends in
    std::int64_t linesBefore = 0;     // line ends in the dropped data
    bool countedCr = false;           // the last byte counted into linesBefore was a CR
    for (;;) {
        if (buf + dataEnd == blockEnd) {
            // Keep the tail that a hit across the edge of two reads needs, just before the
            // read point.
            const std::ptrdiff_t keep = std::min(keepMost, dataEnd);
            const std::ptrdiff_t shift = dataEnd - keep;
            linesBefore += countLineEnds(buf, static_cast<std::size_t>(shift), countedCr);
            if (const std::ptrdiff_t end = lastLineEnd(buf, dataEnd); end >= 0) {
                openLineStart = end + 1;
            }
            openLineStart -= shift;
            char* const tail = readPoint - keep;
            std::memmove(tail, buf + shift, static_cast<std::size_t>(keep));
            buf = tail;
            dataEnd = keep;
        }
        const std::size_t n =
            source.read(buf + dataEnd, static_cast<std::size_t>(blockEnd - (buf + dataEnd)));
        if (n == 0) {
            return 0;
        }
        const std::ptrdiff_t newData = dataEnd;
        dataEnd += static_cast<std::ptrdiff_t>(n);
        bool lastRead = false;
        if (const void* z = std::memchr(buf + newData, ctrlZ, n)) {
            dataEnd = static_cast<const char*>(z) - buf;
            lastRead = true;
        }

        // Places that end in the new data; the ones before were looked at already.
        for (std::ptrdiff_t from = std::max<std::ptrdiff_t>(newData - keepMost, 0);;) {
            std::ptrdiff_t length = 0;
            const std::ptrdiff_t at = finder.find(buf, from, dataEnd, length);
            if (at < 0) {
                break;
            }
            // A hit starts at this column of its line at the latest, or it would reach past
            // the part of the line that is searched.
            const std::ptrdiff_t maxColumn =
                static_cast<std::ptrdiff_t>(ExpressionScanner::maxLineLength) - length;
            // Where the line holding it starts, looked for only as far back as a hit can be.
            const std::ptrdiff_t lowest = std::max<std::ptrdiff_t>(at - maxColumn - 1, 0);
            std::ptrdiff_t j = at - 1;
            while (j >= lowest && !isLineEnd(buf[j])) {
                --j;
            }
            std::ptrdiff_t lineStart = -1;
            bool inReach = false;
            if (j >= lowest) {
                lineStart = j + 1;
                inReach = true;
            } else if (lowest == 0) {
                // No line end in the buffer before it: its line began in the dropped data.
                lineStart = openLineStart;
                inReach = at - lineStart <= maxColumn;
            }
            if (inReach) {
                std::int64_t line = linesBefore + 1;
                if (lineStart > 0) {
                    line += countLineEnds(buf, static_cast<std::size_t>(lineStart), countedCr);
                }
                return line;
            }
            if (length != finder.minLength()) {
                // A shorter form reaches further: the next place may still be a hit.
                from = at + 1;
                continue;
            }
            // Too far into a long line; the rest of that line is out of reach as well.
            const std::ptrdiff_t end = nextLineEnd(buf, at + 1, dataEnd);
            if (end < 0) {
                break;
            }
            from = end + 1;
        }
        if (lastRead) {
            return 0;
        }
    }
}

} // namespace

// The expression compared as its bytes, the block scanner's own sift.
struct AsciiFinder {
    const ExpressionScanner& scanner;
    std::ptrdiff_t minLength() const {
        return static_cast<std::ptrdiff_t>(scanner.expression_.size());
    }
    std::ptrdiff_t maxLength() const { return minLength(); }
    std::ptrdiff_t find(const char* data, std::ptrdiff_t from, std::ptrdiff_t end,
                        std::ptrdiff_t& length) const {
        length = minLength();
        return scanner.findCandidate(data, from, end);
    }
};

struct ExpressionScanner::Forms {
    FormsFinder all;  // UTF-8 and Windows-1252
    FormsFinder utf8; // in a UTF-16 file, decoded
};

ExpressionScanner::ExpressionScanner(std::string_view expression, bool caseSensitive,
                                     std::size_t blockSize)
    : expression_(caseSensitive ? std::string(expression) : toAsciiUpper(expression)),
      foldCase_(!caseSensitive),
      canMatch_(expression.size() <= maxLineLength &&
                expression.find_first_of(std::string_view("\r\n\x1A", 3)) ==
                    std::string_view::npos),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      buffer_(static_cast<char*>(::operator new(headRoom + std::max<std::size_t>(blockSize_, 4),
                                                std::align_val_t(pageSize)))) {
    std::vector<TypedForm> forms = typedForms(expression, caseSensitive, true);
    if (forms.size() == 1 && forms.front().runs.empty()) {
        return; // compared as its bytes
    }
    forms_ = std::make_unique<Forms>();
    forms_->all = FormsFinder(forms);
    forms.resize(1);
    forms_->utf8 = FormsFinder(forms);
    canMatch_ = !forms_->all.empty();
}

ExpressionScanner::~ExpressionScanner() = default;

void ExpressionScanner::PageFree::operator()(char* block) const {
    ::operator delete(block, std::align_val_t(pageSize));
}

bool ExpressionScanner::matchesAt(const char* data) const {
    const auto m = expression_.size();
    if (!foldCase_) {
        return std::memcmp(data, expression_.data(), m) == 0;
    }
    for (std::size_t j = 0; j < m; ++j) {
        if (asciiUpper(data[j]) != expression_[j]) {
            return false;
        }
    }
    return true;
}

std::ptrdiff_t ExpressionScanner::findCandidate(const char* data, std::ptrdiff_t from,
                                                std::ptrdiff_t end) const {
    const auto m = static_cast<std::ptrdiff_t>(expression_.size());
    const std::ptrdiff_t lastStart = end - m;
    // The first and the last byte of the expression sift the places to compare in full. A
    // capital with case ignored is looked for with its case bit set, which only its own
    // small letter shares; any other byte is looked for as it is.
    const auto first = static_cast<unsigned char>(expression_.front());
    const auto last = static_cast<unsigned char>(expression_.back());
    const unsigned char firstBit = foldCase_ && isCapital(first) ? caseBit : 0;
    const unsigned char lastBit = foldCase_ && isCapital(last) ? caseBit : 0;
    const auto firstKey = static_cast<unsigned char>(first | firstBit);
    const auto lastKey = static_cast<unsigned char>(last | lastBit);
    std::ptrdiff_t i = from;
#if defined(QUILLBOX_WIDE_SIFT)
    if (wideSift) {
        while (unsigned mask =
                   siftWide(data, i, lastStart, m, firstKey, lastKey, firstBit, lastBit)) {
            while (mask != 0) {
                const std::ptrdiff_t at = i + __builtin_ctz(mask);
                if (matchesAt(data + at)) {
                    return at;
                }
                mask &= mask - 1;
            }
            i += 32;
        }
    }
#endif
#if defined(__SSE2__)
    const __m128i firstV = _mm_set1_epi8(static_cast<char>(firstKey));
    const __m128i lastV = _mm_set1_epi8(static_cast<char>(lastKey));
    const __m128i firstBitV = _mm_set1_epi8(static_cast<char>(firstBit));
    const __m128i lastBitV = _mm_set1_epi8(static_cast<char>(lastBit));
    for (; i + 15 <= lastStart; i += 16) {
        const __m128i a =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), firstBitV);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + m - 1)), lastBitV);
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firstV), _mm_cmpeq_epi8(b, lastV))));
        while (mask != 0) {
            const std::ptrdiff_t at = i + __builtin_ctz(mask);
            if (matchesAt(data + at)) {
                return at;
            }
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i) {
        if ((static_cast<unsigned char>(data[i]) | firstBit) == firstKey &&
            (static_cast<unsigned char>(data[i + m - 1]) | lastBit) == lastKey &&
            matchesAt(data + i)) {
            return i;
        }
    }
    return -1;
}

std::int64_t ExpressionScanner::firstMatchingLine(int fd) {
    if (!canMatch_) {
        return 0;
    }
    char* const readPoint = buffer_.get() + headRoom;
    char* const blockEnd = readPoint + blockSize_;
    if (expression_.empty()) {
        // Every line holds the empty text: the first line is a hit if there is one, after
        // the file's mark.
        const std::size_t n = readSome(fd, readPoint, 4);
        const std::string_view start(readPoint, n);
        if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
            // A lone last byte reads as U+FFFD; a whole unit is a Ctrl-Z or a character.
            const bool ctrlZUnit = n == 4 && start[start[0] == '\xFF' ? 2 : 3] == ctrlZ &&
                                   start[start[0] == '\xFF' ? 3 : 2] == '\0';
            return n > 2 && !ctrlZUnit ? 1 : 0;
        }
        const std::size_t skip = start.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        return n > skip && readPoint[skip] != ctrlZ ? 1 : 0;
    }

    // The first read tells the encoding by the mark the file starts with. Reads of fewer
    // than three bytes (the tests' edges) look at the start aside.
    FdSource source{fd};
    const bool inBlock = blockSize_ >= 3;
    char* const head = inBlock ? readPoint : source.pending;
    const std::size_t n = readSome(fd, head, inBlock ? blockSize_ : 3);
    const auto startsWith = [&](std::string_view mark) {
        return n >= mark.size() && std::memcmp(head, mark.data(), mark.size()) == 0;
    };
    const bool littleEndian = startsWith("\xFF\xFE");
    if (littleEndian || startsWith("\xFE\xFF")) {
        if (forms_ && forms_->utf8.empty()) {
            return 0; // only the Windows form is short enough for a line
        }
        const std::size_t capacity = std::max<std::size_t>(blockSize_, 4);
        if (!wideInput_) {
            wideInput_ = std::make_unique<char[]>(capacity);
        }
        std::memcpy(wideInput_.get(), head + 2, n - 2);
        Utf16Source wide(source, !littleEndian, wideInput_.get(), capacity, n - 2);
        return forms_ ? scanBlocks(forms_->utf8, wide, readPoint, blockEnd, readPoint)
                      : scanBlocks(AsciiFinder{*this}, wide, readPoint, blockEnd, readPoint);
    }
    const std::size_t skip = startsWith("\xEF\xBB\xBF") ? 3 : 0;
    char* buf = readPoint;
    if (inBlock) {
        source.primed = n - skip;
        buf += skip;
    } else {
        source.pendingAt = skip;
        source.pendingCount = n;
    }
    return forms_ ? scanBlocks(forms_->all, source, readPoint, blockEnd, buf)
                  : scanBlocks(AsciiFinder{*this}, source, readPoint, blockEnd, buf);
}

} // namespace qb
