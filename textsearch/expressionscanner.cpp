// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/expressionscanner.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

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

// Fills `into` up to `size` bytes; fewer only at the end of the file.
std::size_t readSome(int fd, char* into, std::size_t size) {
    const ssize_t n = readAll(fd, into, size);
    if (n < 0) {
        throw EInOutError::fromErrno(errno);
    }
    return static_cast<std::size_t>(n);
}

// Line ends in [p, p + n): every CR and every LF, less one for each CR LF pair (the two
// make one end). `previousWasCr` carries the last byte's CR across calls.
std::int64_t countLineEnds(const char* p, std::size_t n, bool& previousWasCr) {
    if (n == 0) {
        return 0;
    }
    std::int64_t count = previousWasCr && p[0] == '\n' ? -1 : 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (i + 17 <= n) {
        // Byte counters take one per round at most, so they are summed every 255 rounds.
        __m128i counters = zero;
        for (int round = 0; round < 255 && i + 17 <= n; ++round, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i isCr = _mm_cmpeq_epi8(chunk, cr);
            const __m128i isLf = _mm_cmpeq_epi8(chunk, lf);
            const __m128i pair = _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf));
            counters = _mm_add_epi8(_mm_sub_epi8(_mm_sub_epi8(counters, isCr), isLf), pair);
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\r') {
            ++count;
            if (i + 1 < n && p[i + 1] == '\n') {
                --count;
            }
        } else if (p[i] == '\n') {
            ++count;
        }
    }
    previousWasCr = p[n - 1] == '\r';
    return count;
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

} // namespace

ExpressionScanner::ExpressionScanner(std::string_view expression, bool caseSensitive,
                                     std::size_t blockSize)
    : expression_(caseSensitive ? std::string(expression) : toAsciiUpper(expression)),
      foldCase_(!caseSensitive),
      canMatch_(expression.size() <= maxLineLength &&
                expression.find_first_of(std::string_view("\r\n\x1A", 3)) ==
                    std::string_view::npos),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      buffer_(
          static_cast<char*>(::operator new(headRoom + blockSize_, std::align_val_t(pageSize)))) {
}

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

// One loop over the blocks of a file: the carried tail, the line count of what was dropped and
// the start of the open line are its state from one block to the next, and the candidates of
// a block are looked at in place. Kept whole for that.
// NOLINTNEXTLINE(readability-function-size)
std::int64_t ExpressionScanner::firstMatchingLine(int fd) {
    if (!canMatch_) {
        return 0;
    }
    char* const readPoint = buffer_.get() + headRoom;
    char* const blockEnd = readPoint + blockSize_;
    if (expression_.empty()) {
        // Every line holds the empty text: the first line is a hit if there is one.
        const std::size_t n = readSome(fd, readPoint, 1);
        return n > 0 && readPoint[0] != ctrlZ ? 1 : 0;
    }

    const auto m = static_cast<std::ptrdiff_t>(expression_.size());
    // A hit starts at this column of its line at the latest, or it would reach past the
    // part of the line that is searched.
    const std::ptrdiff_t maxColumn = static_cast<std::ptrdiff_t>(maxLineLength) - m;

    // Positions are relative to `buf`, the first byte held; data already dropped lies before
    // 0. Reads fill the block; only a full one is moved on, so a file that fits in it is read
    // and searched without any line counting unless it holds a hit.
    char* buf = readPoint;
    std::ptrdiff_t dataEnd = 0;
    std::ptrdiff_t openLineStart = 0; // start of the line the dropped data ends in
    std::int64_t linesBefore = 0;     // line ends in the dropped data
    bool countedCr = false;           // the last byte counted into linesBefore was a CR
    for (;;) {
        if (buf + dataEnd == blockEnd) {
            // Keep the tail that a hit across the edge of two reads needs, just before the
            // read point.
            const std::ptrdiff_t keep = std::min(m - 1, dataEnd);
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
            readSome(fd, buf + dataEnd, static_cast<std::size_t>(blockEnd - (buf + dataEnd)));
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
        for (std::ptrdiff_t from = std::max<std::ptrdiff_t>(newData - (m - 1), 0);;) {
            const std::ptrdiff_t at = findCandidate(buf, from, dataEnd);
            if (at < 0) {
                break;
            }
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

} // namespace qb
