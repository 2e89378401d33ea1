// SPDX-License-Identifier: GPL-3.0-or-later
#include "linereader.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/readablefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace qb {

namespace {

constexpr char ctrlZ = 0x1A;

// Knowing that a line copy is at most 255 bytes, the compiler would inline it as a string
// move instruction that starts slowly; hiding the bound keeps the library's vector copy.
inline void hideRange(std::size_t& n) {
#if defined(__GNUC__)
    asm("" : "+r"(n));
#else
    (void)n;
#endif
}

bool isLineStop(char c) {
    return c == '\n' || c == '\r' || c == ctrlZ;
}

// Each block is compared once, in vector registers, into a map of its line stops; the
// lines are then cut along the map. One word more than the block needs holds the end mark.
constexpr std::size_t stopWords = TextLineReader::blockSize / 64 + 1;

std::uint64_t stopMaskPlain(const char* p, std::size_t count) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (isLineStop(p[i])) {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
}

#if defined(__x86_64__) && defined(__GNUC__)

__attribute__((target("avx2"))) inline std::uint32_t stopMask32Avx2(const char* p) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\n')),
                                        _mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\r'))),
                        _mm256_cmpeq_epi8(chunk, _mm256_set1_epi8(ctrlZ)));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

__attribute__((target("avx2"))) void mapStopsAvx2(const char* data, std::size_t size,
                                                  std::uint64_t* words) {
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        words[i / 64] =
            (std::uint64_t{stopMask32Avx2(data + i + 32)} << 32) | stopMask32Avx2(data + i);
    }
    if (i < size) {
        words[i / 64] = stopMaskPlain(data + i, size - i);
    }
}

inline std::uint64_t stopMask16Sse2(const char* p) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')),
                                                   _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8(ctrlZ)));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}

void mapStopsSse2(const char* data, std::size_t size, std::uint64_t* words) {
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        words[i / 64] = stopMask16Sse2(data + i) | (stopMask16Sse2(data + i + 16) << 16) |
                        (stopMask16Sse2(data + i + 32) << 32) |
                        (stopMask16Sse2(data + i + 48) << 48);
    }
    if (i < size) {
        words[i / 64] = stopMaskPlain(data + i, size - i);
    }
}

// Marks the line stops of a block, 64 bytes to a word, the first byte in bit 0.
void mapStops(const char* data, std::size_t size, std::uint64_t* words) {
    using StopMapper = void (*)(const char*, std::size_t, std::uint64_t*);
    static const StopMapper mapper = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? &mapStopsAvx2 : &mapStopsSse2;
    }();
    mapper(data, size, words);
}

#else

void mapStops(const char* data, std::size_t size, std::uint64_t* words) {
    for (std::size_t i = 0; i < size; i += 64) {
        words[i / 64] = stopMaskPlain(data + i, std::min<std::size_t>(64, size - i));
    }
}

#endif

} // namespace

TextLineReader::TextLineReader(const std::string& path) : buffer_(blockSize), stops_(stopWords) {
    ReadableFile file = openForReading(path);
    if (!file.opened()) {
        throw EInOutError::fromErrno(file.error, path);
    }
    if (!file.isFile()) {
        throw EInOutError(EINVAL, notAFileMessage(path));
    }
    owned_ = std::move(file.fd);
    fd_ = owned_.get();
}

TextLineReader::TextLineReader(BorrowFd fd) : fd_(fd.fd), buffer_(blockSize), stops_(stopWords) {
}

TextLineReader::~TextLineReader() = default;

bool TextLineReader::fill() {
    const ssize_t n = readAll(fd_, buffer_.data(), buffer_.size());
    if (n < 0) {
        throw EInOutError::fromErrno(errno);
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    if (n > 0) {
        mapStops(buffer_.data(), end_, stops_.data());
        // The end of the block stops every search. It is the lowest bit that counts in its
        // word: what a longer block left above it is never reached.
        stops_[end_ / 64] |= std::uint64_t{1} << (end_ % 64);
    }
    return n > 0;
}

std::size_t TextLineReader::nextStop(std::size_t pos) const {
    std::size_t word = pos / 64;
    std::uint64_t bits = stops_[word] & (~std::uint64_t{0} << (pos % 64));
    while (bits == 0) {
        bits = stops_[++word];
    }
    return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
}

bool TextLineReader::readLine(std::string& line) {
    line.clear();
    bool started = false; // a byte of this line has been seen (it counts even if cut)
    for (;;) {
        if (pos_ == end_) {
            if (atEnd_ || !fill()) {
                atEnd_ = true;
                pos_ = end_ = 0;
                if (started) {
                    ++lineNumber_;
                }
                return started;
            }
        }
        if (pendingCr_) {
            // The CR that ended the previous line closed its block; its LF opens this one.
            pendingCr_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* begin = buffer_.data() + pos_;
        const std::size_t length = nextStop(pos_) - pos_;
        if (line.size() < maxLineLength) {
            std::size_t take = std::min(length, maxLineLength - line.size());
            hideRange(take);
            line.append(begin, take);
        }
        started = started || length > 0;
        pos_ += length;
        if (pos_ == end_) {
            continue; // the line goes on in the next block
        }
        const char c = buffer_[pos_++];
        if (c == ctrlZ) {
            atEnd_ = true;
            pos_ = end_ = 0;
            if (started) {
                ++lineNumber_;
            }
            return started;
        }
        if (c == '\r') {
            if (pos_ < end_) {
                if (buffer_[pos_] == '\n') {
                    ++pos_;
                }
            } else {
                pendingCr_ = true;
            }
        }
        ++lineNumber_;
        return true;
    }
}

} // namespace qb
