// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/textsource.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"

#include <cerrno>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qb {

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

} // namespace qb
