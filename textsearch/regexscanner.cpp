// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/regexscanner.h"

#include "platform/core/text.h"
#include "textsearch/textsource.h"
#include "textsearch/typedforms.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <cstring>

namespace qb {

namespace {

constexpr char ctrlZ = 0x1A;
// Steps and nested backtracking a line may take: far more than any sound pattern needs on a
// line of 255 bytes, and reached in milliseconds by one that backtracks without end.
constexpr std::uint32_t matchLimit = 1'000'000;
constexpr std::uint32_t depthLimit = 100'000;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

pcre2_code* compile(std::string_view pattern, bool caseSensitive, int& error, PCRE2_SIZE& offset) {
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                         caseSensitive ? 0 : PCRE2_CASELESS, &error, &offset, nullptr);
}

// The index of the closing "]" of the class that opens at `i`, or npos.
std::size_t classEnd(std::string_view p, std::size_t i) {
    std::size_t j = i + 1;
    if (j < p.size() && p[j] == '^') {
        ++j;
    }
    if (j < p.size() && p[j] == ']') {
        ++j; // a "]" first is one of the class
    }
    for (; j < p.size(); ++j) {
        if (p[j] == '\\') {
            ++j;
        } else if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
            const std::size_t close = p.find(":]", j + 2);
            if (close == std::string_view::npos) {
                return close;
            }
            j = close + 1;
        } else if (p[j] == ']') {
            return j;
        }
    }
    return std::string_view::npos;
}

} // namespace

// One pass over the pattern's syntax, each construct a branch: kept whole.
// NOLINTNEXTLINE(readability-function-size)
std::string requiredLiteral(std::string_view p) {
    std::string best;
    std::string run;
    int depth = 0;
    const auto endRun = [&] {
        if (run.size() > best.size()) {
            best = run;
        }
        run.clear();
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        const char next = i + 1 < p.size() ? p[i + 1] : '\0';
        if (c == '|' && depth == 0) {
            return {}; // every match holds one side only
        }
        if (c == '(') {
            if (next == '?' && i + 2 < p.size() && std::strchr("imnsxJU-^)", p[i + 2]) != nullptr) {
                return {}; // options that change how the rest reads
            }
            ++depth;
            endRun();
            continue;
        }
        if (c == ')') {
            --depth;
            endRun();
            continue;
        }
        if (c == '[') {
            i = classEnd(p, i);
            if (i == std::string_view::npos) {
                return {};
            }
            endRun();
            continue;
        }
        if (depth > 0) {
            if (c == '\\') {
                ++i;
            }
            continue;
        }
        char literal = '\0';
        if (c == '\\') {
            if (next == 'Q' || next == '\0') {
                return {};
            }
            ++i;
            if (std::isalnum(static_cast<unsigned char>(next)) != 0 ||
                static_cast<unsigned char>(next) >= 0x80) {
                if (std::strchr("bBAzZGdDsSwWhHvVRXKnrtfeaE", next) == nullptr) {
                    return {}; // a code with arguments (\x41, \1, \p{L}...)
                }
                endRun(); // a class or an assertion: no character of its own here
                continue;
            }
            literal = next;
        } else if (c == '{') {
            // The counts of a quantifier
            endRun();
            if (const std::size_t close = p.find('}', i); close != std::string_view::npos) {
                i = close;
            }
            continue;
        } else if (std::strchr(".^$+*?", c) != nullptr || static_cast<unsigned char>(c) >= 0x80) {
            endRun();
            continue;
        } else {
            literal = c;
        }
        const char after = i + 1 < p.size() ? p[i + 1] : '\0';
        if (after == '?' || after == '*' || after == '{') {
            // It may be left out.
            endRun();
            continue;
        }
        run += literal;
        if (after == '+') {
            endRun(); // at least once: it stays, but what follows may not be next to it
        }
    }
    endRun();
    return best;
}

std::optional<std::string> patternError(std::string_view pattern, bool caseSensitive) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = compile(pattern, caseSensitive, error, offset);
    if (code != nullptr) {
        pcre2_code_free(code);
        return std::nullopt;
    }
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    return "Expression régulière incorrecte (position " + std::to_string(offset) +
           ") : " + reinterpret_cast<const char*>(message);
}

struct RegexScanner::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    ~Compiled() {
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

RegexScanner::RegexScanner(std::string_view pattern, bool caseSensitive, std::size_t blockSize)
    : literal_(requiredLiteral(pattern)), blockSize_(std::max<std::size_t>(blockSize, 4)),
      buffer_(std::max<std::size_t>(blockSize_, 1024) * 2) {
    std::vector<std::string> texts{std::string(pattern)};
    if (const auto forms = typedForms(pattern, true, true); forms.size() == 2) {
        texts.push_back(forms[1].bytes);
    }
    for (const std::string& text : texts) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        auto compiled = std::make_unique<Compiled>();
        compiled->code = compile(text, caseSensitive, error, offset);
        if (compiled->code == nullptr) {
            // The Windows form of a good pattern may be none (a range whose ends swap):
            // the pattern as typed is searched alone.
            continue;
        }
        pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE); // else matched without it
        compiled->data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
        compiled->context = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(compiled->context, matchLimit);
        pcre2_set_depth_limit(compiled->context, depthLimit);
        compiled_.push_back(std::move(compiled));
    }
    if (!literal_.empty() && literal_.size() <= ExpressionScanner::maxLineLength) {
        sift_ = std::make_unique<ExpressionScanner>(literal_, caseSensitive, 1);
    }
}

RegexScanner::~RegexScanner() = default;

bool RegexScanner::lineMatches(const char* line, std::size_t length, bool utf16) const {
    for (std::size_t k = 0; k < compiled_.size() && (k == 0 || !utf16); ++k) {
        const Compiled& c = *compiled_[k];
        const int rc = pcre2_match(c.code, reinterpret_cast<PCRE2_SPTR>(line), length, 0, 0, c.data,
                                   c.context);
        if (rc >= 0) {
            return true;
        }
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
            rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT) {
            throw PatternTooComplex{};
        }
    }
    return false;
}

std::int64_t RegexScanner::firstMatchingLine(int fd) {
    if (compiled_.empty()) {
        return 0;
    }
    char* const buf = buffer_.data();
    FdSource raw{fd};
    const std::size_t n = readSome(fd, buf, blockSize_);
    const TextMark mark = markOf(buf, n);
    if (mark == TextMark::Utf16Le || mark == TextMark::Utf16Be) {
        if (!wideInput_) {
            wideInput_ = std::make_unique<char[]>(blockSize_);
        }
        std::memcpy(wideInput_.get(), buf + 2, n - 2);
        Utf16Source wide(raw, mark == TextMark::Utf16Be, wideInput_.get(), blockSize_, n - 2);
        return scanLines(wide, 0, true);
    }
    const std::size_t skip = mark == TextMark::Utf8 ? 3 : 0;
    std::memmove(buf, buf + skip, n - skip);
    return scanLines(raw, n - skip, false);
}

// One loop over the whole lines held: the lines without the literal are counted, not
// matched; the rest of a line cut by the buffer's end waits for the next read.
template <class Source>
// NOLINTNEXTLINE(readability-function-size)
std::int64_t RegexScanner::scanLines(Source& source, std::size_t held, bool utf16) {
    char* const buf = buffer_.data();
    const std::size_t capacity = buffer_.size();
    constexpr std::size_t lineLength = ExpressionScanner::maxLineLength;
    std::size_t start = 0;
    std::size_t end = held;
    bool atEnd = false;
    const auto cutAtCtrlZ = [&](std::size_t from) {
        if (const void* z = std::memchr(buf + from, ctrlZ, end - from)) {
            end = static_cast<std::size_t>(static_cast<const char*>(z) - buf);
            atEnd = true;
        }
    };
    cutAtCtrlZ(0);
    std::int64_t line = 1;
    bool lfPairs = false;  // the data held ended with a CR: an LF first is its pair
    bool skipping = false; // in a line longer than the buffer, its searched part matched
    // Past the line end at `e`, a CR LF pair taken whole.
    const auto pastEnd = [&](std::size_t e) {
        std::size_t next = e + 1;
        if (buf[e] == '\r') {
            if (next < end && buf[next] == '\n') {
                ++next;
            } else if (next == end && !atEnd) {
                lfPairs = true;
            }
        }
        ++line;
        return next;
    };
    for (;;) {
        if (lfPairs && start < end) {
            start += buf[start] == '\n' ? 1 : 0;
            lfPairs = false;
        }
        if (skipping) {
            const auto* e = std::find_if(buf + start, buf + end, isLineEnd);
            if (e == buf + end) {
                start = end;
            } else {
                skipping = false;
                start = pastEnd(static_cast<std::size_t>(e - buf));
            }
        }
        if (!skipping) {
            std::size_t complete = start;
            if (atEnd) {
                complete = end;
            } else {
                for (std::size_t i = end; i > start; --i) {
                    if (isLineEnd(buf[i - 1])) {
                        complete = i;
                        break;
                    }
                }
            }
            std::size_t pos = start;
            while (pos < complete) {
                if (sift_) {
                    const std::ptrdiff_t at = sift_->findIn(buf, static_cast<std::ptrdiff_t>(pos),
                                                            static_cast<std::ptrdiff_t>(complete));
                    bool crBefore = false;
                    if (at < 0) {
                        line += countLineEnds(buf + pos, complete - pos, crBefore);
                        pos = complete;
                        break;
                    }
                    std::size_t lineStart = static_cast<std::size_t>(at);
                    while (lineStart > pos && !isLineEnd(buf[lineStart - 1])) {
                        --lineStart;
                    }
                    line += countLineEnds(buf + pos, lineStart - pos, crBefore);
                    pos = lineStart;
                }
                const auto* e = std::find_if(buf + pos, buf + complete, isLineEnd);
                const auto length = static_cast<std::size_t>(e - (buf + pos));
                if (lineMatches(buf + pos, std::min(length, lineLength), utf16)) {
                    return line;
                }
                if (e == buf + complete) {
                    pos = complete; // the last line, without an end
                    break;
                }
                pos = pastEnd(static_cast<std::size_t>(e - buf));
            }
            if (complete > start && complete == end && !atEnd && buf[complete - 1] == '\r') {
                lfPairs = true;
            }
            start = std::max(pos, complete);
        }
        if (atEnd) {
            return 0;
        }
        // The open line moves to the front, and the read fills what is left.
        std::memmove(buf, buf + start, end - start);
        end -= start;
        start = 0;
        if (end == capacity) {
            // A line longer than the buffer: its searched part is all here.
            if (lineMatches(buf, lineLength, utf16)) {
                return line;
            }
            skipping = true;
            end = 0;
        }
        const std::size_t n = source.read(buf + end, std::min(blockSize_, capacity - end));
        if (n == 0) {
            atEnd = true;
        } else {
            const std::size_t from = end;
            end += n;
            cutAtCtrlZ(from);
        }
    }
}

} // namespace qb
