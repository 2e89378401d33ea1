// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 80-bit extended float of the form stream, kept as its two fields, and its text.
// Nothing here goes through the machine's own floating-point types: the stream's layout and
// the text are the same on every processor, and exact.
namespace qb::formconv {

struct Extended80 {
    // The significand with its explicit leading bit (bit 63).
    std::uint64_t significand = 0;
    // The sign (bit 15) and the exponent biased by 16383 (bits 0 to 14).
    std::uint16_t signExponent = 0;

    friend bool operator==(const Extended80&, const Extended80&) = default;
};

inline constexpr std::size_t kExtendedSize = 10;

// The stream's 10 bytes: the significand, then the sign and exponent, little-endian.
Extended80 decodeExtended(const std::uint8_t* bytes);
void encodeExtended(const Extended80& value, std::uint8_t* bytes);

// The value rounded to 15 significant digits, in the fixed form from 0.0001 up to 15 digits
// before the point and in the E form outside ("1.5", "100000000000000", "1E15", "1E-5"),
// always with a full stop; "INF" and "NAN" for an infinity and a not-a-number.
std::string extendedToText(const Extended80& value);

// The nearest extended float (ties to even) for an optional minus sign, digits, optionally
// a full stop and digits, optionally E or e with an optional sign and digits. Nothing when
// the text has another shape or its value lies beyond the largest extended float.
std::optional<Extended80> textToExtended(std::string_view text);

// The single (4 bytes) and double (8 bytes) floats of later forms, as their IEEE 754 bit
// patterns, widened exactly to the extended float: their text is the extended float's text.
Extended80 extendedFromSingle(std::uint32_t bits);
Extended80 extendedFromDouble(std::uint64_t bits);

// The nearest single or double (ties to even) for a text of the shape textToExtended reads;
// a value too small for the type gives a zero of its sign. Nothing when the text has another
// shape or the value is too large for the type.
std::optional<std::uint32_t> textToSingle(std::string_view text);
std::optional<std::uint64_t> textToDouble(std::string_view text);

} // namespace qb::formconv
