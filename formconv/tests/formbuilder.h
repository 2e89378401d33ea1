// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/extended.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Object streams and form files written byte by byte from their layout, for the tests.
namespace qb::testing {

class StreamBuilder {
public:
    StreamBuilder& signature();
    StreamBuilder& raw(std::string_view bytes);
    StreamBuilder& byte(std::uint8_t value);
    StreamBuilder& shortString(std::string_view bytes);

    // Class and object names; then properties, end(), owned objects, end().
    StreamBuilder& object(std::string_view className, std::string_view objectName = {});
    StreamBuilder& property(std::string_view name) { return shortString(name); }
    StreamBuilder& end() { return byte(0); }

    StreamBuilder& int8(std::int8_t value);
    StreamBuilder& int16(std::int16_t value);
    StreamBuilder& int32(std::int32_t value);
    StreamBuilder& extended(const formconv::Extended80& value);
    StreamBuilder& string(std::string_view bytes);
    StreamBuilder& ident(std::string_view name);
    StreamBuilder& boolean(bool value);
    StreamBuilder& binary(std::string_view bytes);
    StreamBuilder& set(std::initializer_list<std::string_view> members);
    // A list's values follow; end() closes it.
    StreamBuilder& list();

    // The kinds of later forms.
    StreamBuilder& longString(std::string_view bytes);
    StreamBuilder& nil() { return byte(13); }
    // A collection's items follow, each opened by item() and closed by end(); end() closes
    // the collection.
    StreamBuilder& collection() { return byte(14); }
    StreamBuilder& item() { return byte(1); }
    StreamBuilder& single(std::uint32_t bits);
    StreamBuilder& currency(std::int64_t units);
    StreamBuilder& date(std::uint64_t bits);
    StreamBuilder& wideString(std::u16string_view units);
    StreamBuilder& int64(std::int64_t value);
    StreamBuilder& utf8String(std::string_view bytes);
    StreamBuilder& doubleFloat(std::uint64_t bits);
    // The flag byte that may open an object record (0xF0 and the flags).
    StreamBuilder& flags(std::uint8_t flags) {
        return byte(static_cast<std::uint8_t>(0xF0 | flags));
    }

    const std::string& bytes() const { return bytes_; }

private:
    StreamBuilder& littleEndian(std::uint64_t value, int size);

    std::string bytes_;
};

// A form file: the resource header with `resourceName` (written as given), then `stream`.
std::string formFile(std::string_view resourceName, std::string_view stream);

// Lines joined with CR LF, each line ended.
std::string crlf(std::initializer_list<std::string_view> lines);

// What a conversion made: its output, and its error message (empty when it succeeded).
struct Outcome {
    std::string output;
    std::string error;
    bool ok() const { return error.empty(); }
};

// The seed of a randomised test: QUILLBOX_SEED when set, so that a failure can be replayed,
// otherwise a fresh one. Tests print it with every failure.
std::uint64_t testSeed();

Outcome resourceToText(std::string_view bytes);
Outcome binaryToText(std::string_view bytes);
// The same from a stream that hands its bytes out a few at a time and does not hold them.
Outcome binaryToTextInTrickles(std::string_view bytes);
Outcome textToBinary(std::string_view text);
// The same from a stream that does not hold the text, as binaryToTextInTrickles.
Outcome textToBinaryInTrickles(std::string_view text);
Outcome textToResource(std::string_view text);

} // namespace qb::testing
