// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>
#include <string>

// Random object streams for the round-trip tests and the fuzzers' seeds: every tag, nested
// objects and lists, names up to their limits, strings of every byte, binary data around the
// 32-byte line and far beyond, integers at each width's edges.
namespace qb::testing {

enum class StreamKind {
    // Streams that come back byte for byte from their text: integers in their narrowest
    // width, no floats, no identifier spelled False or True, names of at most 63 bytes.
    Canonical,
    // Anything the writer can put in a text our reader accepts as well: floats of every bit
    // pattern, integers in wider tags than needed, identifiers False and True, names up to
    // 239 bytes.
    Free,
    // Canonical streams that also hold the later kinds and object flags, each as its text
    // gives it back: long strings past 255 bytes, wide strings holding a unit above 255,
    // 64-bit integers beyond 32 bits, singles, currencies, dates of at most 15 digits,
    // collections with and without orders, dotted identifiers, flags other than none.
    Later,
    // Free streams with the later kinds as well, in any form: UTF-8 strings valid or not,
    // doubles and dates of every bit pattern, wide strings of any units, the empty flag byte.
    LaterFree,
};

class RandomForms {
public:
    RandomForms(std::uint64_t seed, StreamKind kind) : random_(seed), kind_(kind) {}

    // "TPF0" and a root object.
    std::string objectStream();
    // A root object with a chain of `objects` nested objects, the innermost holding a
    // property of `lists` nested lists.
    std::string nestedStream(int objects, int lists);

private:
    void object(std::string& out, int nesting);
    void value(std::string& out, int nesting);
    void laterValue(std::string& out, int nesting);
    void integer(std::string& out);
    void extended(std::string& out);
    std::u16string wideUnits(bool canonical);
    bool freeForm() const { return kind_ == StreamKind::Free || kind_ == StreamKind::LaterFree; }
    bool later() const { return kind_ == StreamKind::Later || kind_ == StreamKind::LaterFree; }
    std::string identifier(std::size_t maxLength);
    std::string propertyName();
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

    std::mt19937_64 random_;
    StreamKind kind_;
};

} // namespace qb::testing
