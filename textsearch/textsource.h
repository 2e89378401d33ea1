// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Where the searches read a file's text from: the descriptor's bytes, or a UTF-16 file's text
// decoded to UTF-8 as it is read. The plain search and the regular one share them.
namespace qb {

// Fills `into` up to `size` bytes; fewer only at the end of the file. A read error raises
// EInOutError.
std::size_t readSome(int fd, char* into, std::size_t size);

// Line ends in [p, p + n): every CR and every LF, less one for each CR LF pair (the two
// make one end). `previousWasCr` carries the last byte's CR across calls.
std::int64_t countLineEnds(const char* p, std::size_t n, bool& previousWasCr);

// The mark a file's text starts with, and its length.
enum class TextMark { None, Utf8, Utf16Le, Utf16Be };
inline TextMark markOf(const char* start, std::size_t n) {
    const auto is = [&](const char* mark, std::size_t length) {
        return n >= length && std::memcmp(start, mark, length) == 0;
    };
    return is("\xFF\xFE", 2)       ? TextMark::Utf16Le
           : is("\xFE\xFF", 2)     ? TextMark::Utf16Be
           : is("\xEF\xBB\xBF", 3) ? TextMark::Utf8
                                   : TextMark::None;
}

// The descriptor's bytes, after what the look at the start of the file left: the bytes of
// the first read still in the block (`primed`), or a few read aside.
struct FdSource {
    int fd;
    std::size_t primed = 0;
    char pending[4] = {};
    std::size_t pendingAt = 0;
    std::size_t pendingCount = 0;

    std::size_t read(char* into, std::size_t size) {
        if (primed != 0) {
            const std::size_t n = primed;
            primed = 0;
            return n;
        }
        if (pendingAt < pendingCount) {
            const std::size_t n = std::min(size, pendingCount - pendingAt);
            std::memcpy(into, pending + pendingAt, n);
            pendingAt += n;
            return n;
        }
        return readSome(fd, into, size);
    }
};

// A UTF-16 file's text as UTF-8, decoded as it is read. The bytes of a character that do
// not fit the room asked for wait for the next call; 0 only at the end of the file.
class Utf16Source {
public:
    // `held` bytes after the mark are in `input` already.
    Utf16Source(FdSource& raw, bool bigEndian, char* input, std::size_t capacity, std::size_t held)
        : raw_(raw), bigEndian_(bigEndian), in_(input), capacity_(capacity), end_(held) {}

    std::size_t read(char* into, std::size_t size) {
        std::size_t n = 0;
        while (n < size) {
            if (outAt_ < outCount_) {
                into[n++] = out_[outAt_++];
                continue;
            }
            if (end_ - start_ < 4 && !atEnd_) {
                refill();
                continue;
            }
            if (end_ - start_ < 2) {
                if (end_ == start_) {
                    break;
                }
                start_ = end_; // an odd byte at the end
                put(0xFFFD);
                continue;
            }
            const char32_t unit = unitAt(start_);
            start_ += 2;
            char32_t c = unit;
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                c = 0xFFFD;
                if (unit < 0xDC00 && end_ - start_ >= 2) {
                    const char32_t low = unitAt(start_);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        start_ += 2;
                    }
                }
            }
            if (c < 0x80) {
                into[n++] = static_cast<char>(c);
            } else {
                put(c);
            }
        }
        return n;
    }

private:
    char32_t unitAt(std::size_t i) const {
        const auto a = static_cast<unsigned char>(in_[i]);
        const auto b = static_cast<unsigned char>(in_[i + 1]);
        return bigEndian_ ? (a << 8) | b : (b << 8) | a;
    }

    void refill() {
        const std::size_t rest = end_ - start_;
        std::memmove(in_, in_ + start_, rest);
        start_ = 0;
        end_ = rest;
        const std::size_t n = raw_.read(in_ + end_, capacity_ - end_);
        atEnd_ = n == 0;
        end_ += n;
    }

    void put(char32_t c) {
        std::size_t k = 0;
        if (c < 0x800) {
            out_[k++] = static_cast<char>(0xC0 | (c >> 6));
        } else {
            if (c < 0x10000) {
                out_[k++] = static_cast<char>(0xE0 | (c >> 12));
            } else {
                out_[k++] = static_cast<char>(0xF0 | (c >> 18));
                out_[k++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            }
            out_[k++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out_[k++] = static_cast<char>(0x80 | (c & 0x3F));
        outAt_ = 0;
        outCount_ = k;
    }

    FdSource& raw_;
    bool bigEndian_;
    char* in_;
    std::size_t capacity_;
    std::size_t start_ = 0;
    std::size_t end_;
    bool atEnd_ = false;
    char out_[4] = {};
    std::size_t outAt_ = 0;
    std::size_t outCount_ = 0;
};

} // namespace qb
