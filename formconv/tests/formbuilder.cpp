// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"

#include "formconv/binarytotext.h"
#include "formconv/memorystreams.h"
#include "formconv/texttobinary.h"
#include "platform/core/errors.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

namespace qb::testing {

using formconv::encodeExtended;
using formconv::Extended80;
using formconv::extendedToText;
using formconv::FormBinaryToText;
using formconv::FormResourceToText;
using formconv::FormTextToBinary;
using formconv::FormTextToResource;
using formconv::InputStream;
using formconv::kExtendedSize;
using formconv::MemoryInputStream;
using formconv::MemoryOutputStream;
using formconv::textToExtended;

// Builds object streams and form files byte by byte and runs the conversions on them in memory.
// The builder appends to one string and returns itself, so calls chain in stream order; it checks
// neither nesting nor completeness, which lets a test write broken streams too. Typed values put
// their tag byte first, then a little-endian payload. The conversion helpers share one runner,
// which turns a thrown error into an Outcome, and differ in the conversion and in whether the
// input comes whole or in small pieces.
StreamBuilder& StreamBuilder::signature() {
    return raw("TPF0");
}

StreamBuilder& StreamBuilder::raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
}

StreamBuilder& StreamBuilder::byte(std::uint8_t value) {
    bytes_ += static_cast<char>(value);
    return *this;
}

// The length must fit its single byte, so 255 bytes is the limit. With 256 the length would be
// written as 0 and the bytes would be taken for whatever comes next.
StreamBuilder& StreamBuilder::shortString(std::string_view bytes) {
    byte(static_cast<std::uint8_t>(bytes.size()));
    return raw(bytes);
}

StreamBuilder& StreamBuilder::object(std::string_view className, std::string_view objectName) {
    shortString(className);
    return shortString(objectName);
}

// Writes the lowest `size` bytes, lowest first: 0x1234 with size 2 becomes 34 12. The size may be
// at most 8, the width of the value.
StreamBuilder& StreamBuilder::littleEndian(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return *this;
}

// Negative numbers go out as two's complement of their own width, so -1 becomes 02 FF; with int16
// it is 03 FF FF.
StreamBuilder& StreamBuilder::int8(std::int8_t value) {
    byte(2);
    return littleEndian(static_cast<std::uint8_t>(value), 1);
}

StreamBuilder& StreamBuilder::int16(std::int16_t value) {
    byte(3);
    return littleEndian(static_cast<std::uint16_t>(value), 2);
}

StreamBuilder& StreamBuilder::int32(std::int32_t value) {
    byte(4);
    return littleEndian(static_cast<std::uint32_t>(value), 4);
}

// Has the same ten-byte order as encodeExtended: significand first, then sign and exponent.
StreamBuilder& StreamBuilder::extended(const Extended80& value) {
    byte(5);
    littleEndian(value.significand, 8);
    return littleEndian(value.signExponent, 2);
}

StreamBuilder& StreamBuilder::string(std::string_view bytes) {
    byte(6);
    return shortString(bytes);
}

StreamBuilder& StreamBuilder::ident(std::string_view name) {
    byte(7);
    return shortString(name);
}

// The tag itself carries the value, so no payload follows.
StreamBuilder& StreamBuilder::boolean(bool value) {
    return byte(value ? 9 : 8);
}

StreamBuilder& StreamBuilder::binary(std::string_view bytes) {
    byte(10);
    littleEndian(bytes.size(), 4);
    return raw(bytes);
}

// Members have no tags of their own, and a zero length byte closes the set. An empty member would
// therefore end it early.
StreamBuilder& StreamBuilder::set(std::initializer_list<std::string_view> members) {
    byte(11);
    for (const auto member : members) {
        shortString(member);
    }
    return byte(0);
}

StreamBuilder& StreamBuilder::list() {
    return byte(1);
}

StreamBuilder& StreamBuilder::longString(std::string_view bytes) {
    byte(12);
    littleEndian(bytes.size(), 4);
    return raw(bytes);
}

StreamBuilder& StreamBuilder::single(std::uint32_t bits) {
    byte(15);
    return littleEndian(bits, 4);
}

StreamBuilder& StreamBuilder::currency(std::int64_t units) {
    byte(16);
    return littleEndian(static_cast<std::uint64_t>(units), 8);
}

StreamBuilder& StreamBuilder::date(std::uint64_t bits) {
    byte(17);
    return littleEndian(bits, 8);
}

// The length counts 16-bit units, not bytes: two units are written as 02 00 00 00 and then four
// bytes.
StreamBuilder& StreamBuilder::wideString(std::u16string_view units) {
    byte(18);
    littleEndian(units.size(), 4);
    for (const char16_t unit : units) {
        littleEndian(unit, 2);
    }
    return *this;
}

StreamBuilder& StreamBuilder::int64(std::int64_t value) {
    byte(19);
    return littleEndian(static_cast<std::uint64_t>(value), 8);
}

StreamBuilder& StreamBuilder::utf8String(std::string_view bytes) {
    byte(20);
    littleEndian(bytes.size(), 4);
    return raw(bytes);
}

StreamBuilder& StreamBuilder::doubleFloat(std::uint64_t bits) {
    byte(21);
    return littleEndian(bits, 8);
}

std::string formFile(std::string_view resourceName, std::string_view stream) {
    // The explicit length is needed because the last header byte is a NUL, at which a plain
    // literal would stop.
    std::string file("\xFF\x0A\x00", 3);
    file += resourceName;
    file += '\0';
    file += "\x30\x10";
    // The stream's size takes four bytes, lowest first, so 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) {
        file += static_cast<char>(stream.size() >> (8 * i));
    }
    file += stream;
    return file;
}

std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const auto line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::uint64_t testSeed() {
    // The variable is read as decimal; text that does not start with a number gives seed 0.
    if (const char* seed = std::getenv("QUILLBOX_SEED")) {
        return std::strtoull(seed, nullptr, 10);
    }
    // Each draw yields 32 bits, so two are joined to fill the seed.
    std::random_device entropy;
    return entropy() | (static_cast<std::uint64_t>(entropy()) << 32);
}

namespace {

// A stream that does not hold its bytes for the reader (a file does not): it hands them out
// a few at a time, so that every refill of the conversion's buffer is taken.
class TrickleInputStream final : public InputStream {
public:
    explicit TrickleInputStream(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(void* buffer, std::size_t size) override {
        // The piece size depends on the position, which makes runs repeatable: from position 0 the
        // reads give 1, 2 and 4 bytes, then at position 7 the cycle starts again. At least one
        // byte is asked for unless the caller wants none, so a short read is not mistaken for the
        // end.
        return bytes_.read(buffer, std::min<std::size_t>(size, 1 + bytes_.position() % 7));
    }
    std::uint64_t position() const override { return bytes_.position(); }
    void seek(std::uint64_t position) override { bytes_.seek(position); }
    std::uint64_t size() const override { return bytes_.size(); }

private:
    MemoryInputStream bytes_;
};

// Input decides how the bytes are handed out, and the conversion sees only a stream. Only
// qb::Error becomes an Outcome; other exceptions pass through and fail the test.
template <typename Input, typename Conversion>
Outcome runFrom(std::string_view input, Conversion conversion) {
    Input in(input);
    MemoryOutputStream out;
    Outcome outcome;
    try {
        conversion(in, out);
    } catch (const qb::Error& error) {
        outcome.error = error.what();
    }
    // Taken after the catch, so a failed conversion still shows what it had written before the
    // error.
    outcome.output = out.bytes();
    return outcome;
}

template <typename Conversion>
Outcome run(std::string_view input, Conversion conversion) {
    return runFrom<MemoryInputStream>(input, conversion);
}

} // namespace

Outcome resourceToText(std::string_view bytes) {
    return run(bytes, FormResourceToText);
}

Outcome binaryToText(std::string_view bytes) {
    return run(bytes, FormBinaryToText);
}

Outcome binaryToTextInTrickles(std::string_view bytes) {
    return runFrom<TrickleInputStream>(bytes, FormBinaryToText);
}

Outcome textToBinary(std::string_view text) {
    return run(text, FormTextToBinary);
}

Outcome textToBinaryInTrickles(std::string_view text) {
    return runFrom<TrickleInputStream>(text, FormTextToBinary);
}

Outcome textToResource(std::string_view text) {
    return run(text, FormTextToResource);
}

} // namespace qb::testing
