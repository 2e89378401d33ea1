// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/bufferedio.h"
#include "formconv/streams.h"
#include "platform/core/text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The tokens of a form text, read through one 4096-byte buffer. The buffer is handed out a
// slice at a time, each ending after a line feed, so no token is ever split between two
// fillings; a line that does not fit the buffer is refused ("Ligne trop longue").
namespace qb::formconv {

enum class TokenKind { EndOfText, Identifier, String, Integer, Float, Char };

class TextScanner {
public:
    static constexpr std::size_t kMaxTokenLength = 255;
    static constexpr std::size_t kMaxBinaryChunk = 256;

    // Reads the first token.
    explicit TextScanner(InputStream& in);
    TextScanner(const TextScanner&) = delete;
    TextScanner& operator=(const TextScanner&) = delete;

    // A "#n" of a string token whose code unit no byte stands for when read as Windows-1252:
    // #128 to #159, and anything above #255 (which makes the string a wide one).
    struct WideUnit {
        std::size_t offset; // in text()
        std::uint16_t unit;
    };

    TokenKind kind() const { return kind_; }
    // The token as written (its first 255 bytes); for a string, the bytes it stands for, whole
    // (a "#n" above 255 stands as a byte 0 there, its unit in wideUnits()).
    std::string_view text() const {
        return kind_ == TokenKind::String ? std::string_view(stringBytes_.data(), stringLength_)
                                          : std::string_view(token_.data(), tokenLength_);
    }
    const std::vector<WideUnit>& wideUnits() const { return wideUnits_; }
    // The letter written directly after a decimal number: 's', 'c', 'd', or 0 for none.
    char suffix() const { return suffix_; }
    int line() const { return line_; }

    bool isChar(char c) const { return kind_ == TokenKind::Char && token_[0] == c; }
    // An identifier spelled as `keyword` in any case of its ASCII letters; `keyword` is given
    // in capitals.
    bool isKeyword(std::string_view keyword) const {
        // Asked after every property, so a name of another length is told apart here.
        return kind_ == TokenKind::Identifier && tokenLength_ == keyword.size() && spells(keyword);
    }

    void next();

    // When the next token is the character `c`: passes it and reads the token after it, as
    // two calls of next() would, without making `c` the current token on the way. False, and
    // nothing read, when the next token is another. A property's " = " goes this way.
    bool nextPast(char c) {
        if (nextNonBlank() != static_cast<unsigned char>(c)) {
            return false;
        }
        ++position_;
        next();
        return true;
    }

    // Writes the property whose name is the current token, and the property lines after it,
    // straight to `out` as long as each spells its name and value the plain way and whole: a
    // name or a path without blanks, " = ", then a decimal integer with no suffix, an
    // identifier or identifiers joined by "." without blanks, or a string that no "+" goes
    // on; a line's name must be neither "end" nor "object". The token after the last line
    // written is then current. False, with nothing read or written, when the first line is
    // not plain. Inside a collection's item (`inItem`), the lines go on into the next item
    // when an "end" and an "item" come between them. The most common lines of a form go this way,
    // read in place with no token made for them, each written as the general way writes its kind;
    // anything else (an integer of more than eighteen digits too) is left to the general way from
    // the line's start, so that its messages and line numbers are the general way's.
    bool writePlainLines(BufferedWriter& out, bool inItem) {
        // The name is taken from the buffer, where it ends at the position, unless the blanks
        // after it were passed already: a "=" or a "." was looked for after `inherited` or
        // `inline`, and the position stands on it. That line goes the general way. Told before
        // the call: inside it, the check changed the code made for the lines' loop, 1% more
        // instructions over a form of properties.
        return nameEndsAtPosition() && writePlainRun(out, inItem);
    }

    // The header of an object whose keyword is the current token, with the object's `flags`,
    // written to `out` when the rest of its line spells it plainly (" Name: Class [N]", the
    // name and the position optional); the token after it is then current. False, with
    // nothing read or written, for any other: the general way reads it.
    bool writePlainObjectHeader(BufferedWriter& out, std::uint8_t flags);

    // The first byte of the token after this one (0 at the end of the text), left unread:
    // tells `inherited` starting an object from a property of that name, and a string or an
    // identifier going on after a "+" or a ".".
    unsigned char peekChar() { return nextNonBlank(); }

    // Binary data, called with the "{" as the current token: decodes the next run of
    // hexadecimal digit pairs into `bytes` (up to kMaxBinaryChunk) and returns its length.
    // Returns 0 at the closing "}", which becomes the current token.
    std::size_t nextBinaryChunk(std::uint8_t* bytes);

    // Whether only blanks (spaces, tabs) and line ends follow the current token, up to the
    // text's end or to a Ctrl-Z, which ends a text file: what stands after it is not read.
    // False at the first other byte (a zero too), whose line becomes the current one. The
    // text is read on however long its lines are, so no token can be read after this; it is
    // asked after the root object's last "end".
    bool onlyBlanksFollow();

    // Stops the conversion with the fault, at the current line.
    [[noreturn]] void fail(std::string_view fault) const;

private:
    // The next byte that is no blank, left unread; most tokens follow a single blank or none,
    // so that case stays out of the loop.
    unsigned char nextNonBlank() {
        const unsigned char c = buffer_[position_];
        if (c > ' ') {
            return c;
        }
        // One space, as around " = ", is passed without a call.
        const unsigned char after = buffer_[position_ + 1];
        if (c == ' ' && after > ' ') {
            ++position_;
            return after;
        }
        return skipBlanks();
    }
    unsigned char skipBlanks();
    // Whether the current token, a name, ends at the position: it ends on a letter, a digit or
    // an underscore, and blanks passed after it are bytes 1 to 32. After a refill among those
    // blanks, only blanks stand before the position, or nothing.
    bool nameEndsAtPosition() const {
        return position_ >= tokenLength_ && buffer_[position_ - 1] > ' ';
    }
    bool writePlainRun(BufferedWriter& out, bool inItem);
    std::size_t blanksEnd(std::size_t at, int& lines) const;
    bool spells(std::string_view keyword) const {
        for (std::size_t i = 0; i < keyword.size(); ++i) {
            if (qb::asciiUpper(token_[i]) != keyword[i]) {
                return false;
            }
        }
        return true;
    }
    bool refill();
    std::size_t numberEnd(std::size_t from, TokenKind& kind) const;
    void prefetchNextSlice() const;
    std::string_view scanString();
    std::size_t dottedEnd(std::size_t from) const;
    // Where a token starts, and its line.
    struct NextToken {
        std::size_t start;
        int line;
    };
    bool writePlainLine(OutputRun& run, std::size_t nameStart, std::size_t firstEnd, int line,
                        NextToken& next);
    std::size_t skipWhile(std::size_t from, const std::array<bool, 256>& accepted) const;
    bool spelledAt(std::size_t start, std::size_t end, std::string_view keyword) const;
    bool passItemBoundary(OutputRun& run, std::size_t endEnd, NextToken& after);
    // Copies the run of a quoted piece that starts at `from` to `to`, moved past it; returns
    // where the run ends.
    static const unsigned char* copyQuotedRun(const unsigned char* from, char*& to);
    void takeText(std::size_t start);

    InputStream& in_;
    // The buffer, then room for the zero that ends a slice and for the few bytes past it that
    // the hexadecimal decoder may look at (and drop) after that zero.
    static constexpr std::size_t kLookAhead = 16;
    std::array<unsigned char, kStreamBufferSize + kLookAhead> buffer_{};
    std::size_t position_ = 0;
    std::size_t sliceEnd_ = 0; // where the slice's closing zero stands
    std::size_t end_ = 0;      // bytes held, the slice and what waits for the next one
    unsigned char held_ = 0;   // the byte under the slice's closing zero
    bool ended_ = false;
    int line_ = 1;
    TokenKind kind_ = TokenKind::EndOfText;
    // A string's bytes, with room past them for the last group of a run copied whole; any
    // other token's first bytes, held apart so that reading a name or a number never goes
    // through the string's bookkeeping.
    std::array<char, kStreamBufferSize + kLookAhead> stringBytes_{};
    std::size_t stringLength_ = 0;
    std::array<char, kMaxTokenLength> token_{};
    std::size_t tokenLength_ = 0;
    std::vector<WideUnit> wideUnits_;
    char suffix_ = 0;
};

} // namespace qb::formconv
