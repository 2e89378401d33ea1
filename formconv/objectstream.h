// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The layout shared by the binary form file and its text: value tags, the object stream's
// signature, the resource header's fixed fields, and the limits both readers keep.
namespace qb::formconv {

enum class ValueTag : std::uint8_t {
    End = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    // The kinds of the 32-bit form designers.
    LongString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WideString = 18,
    Int64 = 19,
    Utf8String = 20,
    Double = 21,
};

// An object record of a later form may start with a byte whose high four bits are set; its
// low four bits are these flags. A first byte below kObjectFlagMark is the class name's length.
inline constexpr std::uint8_t kObjectFlagMark = 0xF0;
inline constexpr std::uint8_t kObjectInherited = 1;
inline constexpr std::uint8_t kObjectHasPosition = 2;
inline constexpr std::uint8_t kObjectInline = 4;
inline constexpr std::uint8_t kObjectUnusedFlag = 8;

// A collection item starts with this byte, after its optional order value.
inline constexpr std::uint8_t kItemStart = 1;

// Long strings are written in pieces of this many characters, one piece to a line.
inline constexpr std::size_t kStringPieceLength = 64;

inline constexpr std::string_view kSignature = "TPF0";

inline constexpr std::uint8_t kResourceTypeMarker = 0xFF;
inline constexpr std::uint16_t kResourceTypeRawData = 10;
inline constexpr std::uint16_t kResourceMemoryFlags = 0x1030;

// The form designer never gives a class or component a longer name.
inline constexpr std::size_t kMaxNameLength = 63;

// Objects inside objects, lists inside lists, collections and their items, counted together. Real
// forms nest a few levels; the bound keeps the readers' recursion and the text's indentation finite
// when damaged or hostile bytes claim otherwise. Both directions keep the same bound, so every
// stream one accepts the other accepts too.
inline constexpr int kMaxNesting = 256;

} // namespace qb::formconv
