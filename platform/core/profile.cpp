// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/readablefile.h"
#include "platform/core/replacingfile.h"
#include "platform/core/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace qb {

namespace {

// Bytes of one line that are looked at; a longer line still passes through a write whole.
constexpr std::size_t maxKeptLine = 64 * 1024;
constexpr std::size_t ioBlock = 64 * 1024;

struct ReadFailure {};

// One line of the file with where it stands, so that a write can copy everything else
// byte for byte. `text` is the line without its end (CR LF or LF), at most maxKeptLine
// bytes of it.
struct ScannedLine {
    std::uint64_t offset = 0;
    std::uint64_t end = 0; // just after the line end
    bool terminated = false;
    std::string text;
};

class LineScanner {
public:
    explicit LineScanner(int fd) : fd_(fd), buffer_(ioBlock) {}

    bool next(ScannedLine& line) {
        line.text.clear();
        line.offset = offset_;
        line.terminated = false;
        bool any = false;
        char last = 0;
        std::uint64_t length = 0;
        for (;;) {
            if (pos_ == end_ && !fill()) {
                line.end = offset_;
                return any;
            }
            any = true;
            const char* begin = buffer_.data() + pos_;
            const auto available = end_ - pos_;
            const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', available));
            const std::size_t n = lf != nullptr ? static_cast<std::size_t>(lf - begin) : available;
            if (n > 0) {
                if (line.text.size() < maxKeptLine) {
                    line.text.append(begin, std::min(n, maxKeptLine - line.text.size()));
                }
                last = begin[n - 1];
            }
            length += n;
            pos_ += n;
            offset_ += n;
            if (lf == nullptr) {
                continue;
            }
            ++pos_;
            ++offset_;
            line.terminated = true;
            line.end = offset_;
            if (last == '\r') {
                --length;
                if (line.text.size() > length) {
                    line.text.resize(length);
                }
            }
            return true;
        }
    }

private:
    bool fill() {
        if (eof_) {
            return false;
        }
        const ssize_t n = readAll(fd_, buffer_.data(), buffer_.size());
        if (n < 0) {
            throw ReadFailure{};
        }
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        eof_ = n == 0;
        return n > 0;
    }

    int fd_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;
    bool eof_ = false;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    bool blank = false;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

// A trimmed line that starts with "[" names a section (up to "]"); one that starts with
// ";" is a comment; one with "=" after a non-empty name is a key. Anything else is kept
// as it stands and means nothing.
ParsedLine parseLine(std::string_view text) {
    ParsedLine parsed;
    const std::string_view t = trimBlanks(text);
    if (t.empty()) {
        parsed.blank = true;
        return parsed;
    }
    if (t.front() == ';') {
        return parsed;
    }
    if (t.front() == '[') {
        const auto close = t.find(']');
        parsed.kind = LineKind::Section;
        parsed.name = trimBlanks(t.substr(1, close == std::string_view::npos ? t.npos : close - 1));
        return parsed;
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) {
        return parsed;
    }
    parsed.name = trimBlanks(t.substr(0, eq));
    if (parsed.name.empty()) {
        return parsed;
    }
    parsed.kind = LineKind::Key;
    parsed.value = trimBlanks(t.substr(eq + 1));
    return parsed;
}

std::string cleanValue(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, maxShortStringLength));
}

// The value of the key in the first section of that name; nullopt when the file, the
// section or the key is missing or the file cannot be read.
std::optional<std::string> lookUp(const std::string& path, std::string_view section,
                                  std::string_view key) {
    // A settings file that is no file (a FIFO, a folder) reads as a missing one.
    const ReadableFile file = openForReading(path);
    if (!file.isFile()) {
        return std::nullopt;
    }
    section = trimBlanks(section);
    key = trimBlanks(key);
    try {
        LineScanner scanner(file.fd.get());
        ScannedLine line;
        bool inSection = false;
        while (scanner.next(line)) {
            const ParsedLine parsed = parseLine(line.text);
            if (parsed.kind == LineKind::Section) {
                if (inSection) {
                    return std::nullopt; // only the first section of the name counts
                }
                inSection = equalsIgnoringAsciiCase(parsed.name, section);
            } else if (inSection && parsed.kind == LineKind::Key &&
                       equalsIgnoringAsciiCase(parsed.name, key)) {
                return cleanValue(parsed.value);
            }
        }
    } catch (const ReadFailure&) {
    }
    return std::nullopt;
}

// Decimal with an optional sign, or hexadecimal after "0x"; digits are read as far as
// they go, so "12abc" is 12, as the profile functions read it. No digit at all, or a
// number beyond an int, is not a number.
std::optional<int> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > std::int64_t(INT_MAX) + 1) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        // "0x" alone still read its "0".
        return base == 16 ? std::optional<int>(0) : std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX || value < INT_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// ---- writing ----

// Where the new line goes: `replaceFrom`..`replaceTo` is the span of the old file that
// the new text stands in for (empty for an insertion).
struct WritePlan {
    std::uint64_t replaceFrom = 0;
    std::uint64_t replaceTo = 0;
    std::string text;
};

WritePlan planWrite(int fd, std::string_view section, std::string_view key,
                    std::string_view value) {
    WritePlan plan;
    auto keyLine = [&](std::string_view spelling) {
        std::string out(spelling);
        out += '=';
        out += value;
        out += "\r\n";
        return out;
    };

    bool inSection = false;
    bool sectionFound = false;
    std::uint64_t insertAt = 0; // after the section's last key line (or its header)
    bool insertAfterUnterminated = false;
    std::uint64_t fileEnd = 0;
    bool fileEmpty = true;
    bool lastTerminated = true;
    bool lastBlank = true;

    if (fd >= 0) {
        LineScanner scanner(fd);
        ScannedLine line;
        while (scanner.next(line)) {
            fileEmpty = false;
            fileEnd = line.end;
            lastTerminated = line.terminated;
            const ParsedLine parsed = parseLine(line.text);
            lastBlank = parsed.blank;
            if (parsed.kind == LineKind::Section) {
                if (inSection) {
                    break;
                }
                if (!sectionFound && equalsIgnoringAsciiCase(parsed.name, section)) {
                    inSection = sectionFound = true;
                    insertAt = line.end;
                    insertAfterUnterminated = !line.terminated;
                }
                continue;
            }
            if (inSection && parsed.kind == LineKind::Key) {
                if (equalsIgnoringAsciiCase(parsed.name, key)) {
                    // The key keeps its place and the spelling it was written with.
                    plan.replaceFrom = line.offset;
                    plan.replaceTo = line.end;
                    plan.text = keyLine(parsed.name);
                    return plan;
                }
                insertAt = line.end;
                insertAfterUnterminated = !line.terminated;
            }
        }
    }

    if (sectionFound) {
        plan.replaceFrom = plan.replaceTo = insertAt;
        plan.text = (insertAfterUnterminated ? "\r\n" : "") + keyLine(key);
        return plan;
    }
    plan.replaceFrom = plan.replaceTo = fileEnd;
    if (!fileEmpty) {
        if (!lastTerminated) {
            plan.text += "\r\n";
        }
        if (!lastBlank) {
            plan.text += "\r\n";
        }
    }
    plan.text += '[';
    plan.text += section;
    plan.text += "]\r\n";
    plan.text += keyLine(key);
    return plan;
}

struct WriteFailure {};

void writeOut(int fd, const char* data, std::size_t size) {
    if (!writeAll(fd, data, size)) {
        throw WriteFailure{};
    }
}

// Copies `count` bytes (or up to the end when count is nullopt) from `in` to `out`.
void copyBytes(int in, int out, std::optional<std::uint64_t> count, std::vector<char>& buffer) {
    std::uint64_t left = count.value_or(UINT64_MAX);
    while (left > 0) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const ssize_t n = readAll(in, buffer.data(), want);
        if (n < 0) {
            throw WriteFailure{};
        }
        if (n == 0) {
            if (count) {
                throw WriteFailure{}; // the file shrank under us
            }
            return;
        }
        writeOut(out, buffer.data(), static_cast<std::size_t>(n));
        left -= static_cast<std::uint64_t>(n);
    }
}

void skipBytes(int in, std::uint64_t count) {
    if (::lseek(in, static_cast<off_t>(count), SEEK_CUR) < 0) {
        throw WriteFailure{};
    }
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    if (auto value = lookUp(path_, section, key)) {
        return std::move(*value);
    }
    return std::string(defaultValue);
}

int ProfileFile::readInteger(std::string_view section, std::string_view key,
                             int defaultValue) const {
    if (const auto value = lookUp(path_, section, key)) {
        return parseInteger(*value).value_or(defaultValue);
    }
    return defaultValue;
}

bool ProfileFile::readBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    // A name or value that the file could not give back as written is refused rather than
    // written into another key or section.
    if (path_.empty() || section.empty() || key.empty() || hasLineBreak(section) ||
        hasLineBreak(key) || hasLineBreak(value) || section.find(']') != std::string_view::npos ||
        key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[') {
        throw EIniFileError(path_);
    }
    try {
        // The old file is read from the one the new content replaces: the file a link names.
        ReplacingFile replacement(path_);
        const ReadableFile old = openForReading(replacement.landingPath());
        if (old.opened() ? !old.isFile() : replacement.existing().has_value()) {
            throw WriteFailure{};
        }
        const int oldFd = old.opened() ? old.fd.get() : -1;
        const WritePlan plan = planWrite(oldFd, section, key, value);
        std::vector<char> buffer(ioBlock);
        if (oldFd >= 0) {
            if (::lseek(oldFd, 0, SEEK_SET) != 0) {
                throw WriteFailure{};
            }
            copyBytes(oldFd, replacement.fd(), plan.replaceFrom, buffer);
        }
        writeOut(replacement.fd(), plan.text.data(), plan.text.size());
        if (oldFd >= 0) {
            skipBytes(oldFd, plan.replaceTo - plan.replaceFrom);
            copyBytes(oldFd, replacement.fd(), std::nullopt, buffer);
        }
        replacement.commit();
    } catch (const ReplacingFile::Failure&) {
        throw EIniFileError(path_);
    } catch (const WriteFailure&) {
        throw EIniFileError(path_);
    } catch (const ReadFailure&) {
        throw EIniFileError(path_);
    }
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void ProfileFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

} // namespace qb
