// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconbuilder.h"
#include "iconconv/icondrawing.h"
#include "iconconv/iconreader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace qb::iconconv;
using namespace qb::testing;

// Feeds hand-built icons to readIcon and checks the decoded pixels, then what drawOnWhite and
// previewPixels make of them, then the message given for each malformed file. Expected colours are
// worked out in the tests from x and y, apart from the code under test. Most tests follow one
// path: fill a DibImage, encode it with iconFile, read it with a null PNG decoder, compare. The
// two palettes defined first are shared, and a palette index in a test refers to a position in
// them.
const std::vector<std::uint32_t> sixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Not a grey: red rises, green falls and blue steps by 7, so swapped channels show. Red alone
// makes every entry different; entry 200 is 0xC83778.
std::vector<std::uint32_t> greyRamp() {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i) {
        palette.push_back(i << 16 | (255 - i) << 8 | (i * 7 & 0xFF));
    }
    return palette;
}

// Each depth is decoded pixel by pixel from a pattern that differs on every row and column,
// so a row read upside down, a nibble or bit taken in the wrong order or a row padding
// miscounted shows. Odd widths leave padding at the end of every row.
TEST(IconReader, DecodesEveryBitDepth) {
    // The stored value and the expected colour are separate functions, so the palette lookup or
    // the widening of 5-bit channels is checked against an independent result.
    struct Case {
        int bits;
        int width;
        int height;
        std::vector<std::uint32_t> palette;
        std::function<std::uint32_t(int, int)> stored;   // what the file holds
        std::function<std::uint32_t(int, int)> expected; // 0xRRGGBB decoded
    };
    const auto grey = greyRamp();
    // The index patterns stay inside their tables: the 7 x 3 case reaches 14 of 16 colours, the 5
    // x 2 case reaches 205 of 256. The lambdas hold grey by reference, so it has to be declared
    // before this list and outlive it.
    const std::vector<Case> cases = {
        {1,
         32,
         32,
         {0x102030, 0xF0E0D0},
         [](int x, int y) { return static_cast<std::uint32_t>((x * 3 + y) % 5 == 0); },
         [](int x, int y) { return (x * 3 + y) % 5 == 0 ? 0xF0E0D0u : 0x102030u; }},
        {1,
         13,
         5,
         {0x000000, 0xFFFFFF},
         [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2); },
         [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }},
        {4, 32, 32, sixteenColours,
         [](int x, int y) { return static_cast<std::uint32_t>((x + 2 * y) % 16); },
         [](int x, int y) { return sixteenColours[static_cast<std::size_t>((x + 2 * y) % 16)]; }},
        {4, 7, 3, sixteenColours,
         [](int x, int y) { return static_cast<std::uint32_t>(x * 2 + y); },
         [](int x, int y) { return sixteenColours[static_cast<std::size_t>(x * 2 + y)]; }},
        {8, 32, 32, grey, [](int x, int y) { return static_cast<std::uint32_t>(x * 8 + y) & 0xFF; },
         [&grey](int x, int y) { return grey[static_cast<std::size_t>((x * 8 + y) & 0xFF)]; }},
        {8, 5, 2, grey, [](int x, int y) { return static_cast<std::uint32_t>(200 + x + y); },
         [&grey](int x, int y) { return grey[static_cast<std::size_t>(200 + x + y)]; }},
        {16,
         3,
         2,
         {},
         [](int x, int y) {
             // Five bits per channel, red highest: x = 2, y = 1 gives 0x0800 | 0x03E0 | 0x1F =
             // 0x0BFF.
             return static_cast<std::uint32_t>(x) << 10 | static_cast<std::uint32_t>(y * 31) << 5 |
                    0x1F;
         },
         [](int x, int y) {
             // Five bits widen to eight by repeating the top bits at the bottom, so 31 becomes 255
             // and not 248. With x at most 2 the repeated bits are 0, and x = 2 gives 0x10.
             const std::uint32_t r =
                 static_cast<std::uint32_t>(x) << 3 | static_cast<std::uint32_t>(x) >> 2;
             return r << 16 | (y ? 0xFFu : 0u) << 8 | 0xFFu;
         }},
        {24,
         32,
         32,
         {},
         [](int x, int y) {
             // x and y stop at 31, so 31 * 8 = 248 still fits its byte and does not spill into the
             // next channel.
             return static_cast<std::uint32_t>(x * 8) << 16 |
                    static_cast<std::uint32_t>(y * 8) << 8 | 0x42;
         },
         [](int x, int y) {
             return static_cast<std::uint32_t>(x * 8) << 16 |
                    static_cast<std::uint32_t>(y * 8) << 8 | 0x42;
         }},
        {24,
         5,
         3,
         {},
         [](int x, int y) { return static_cast<std::uint32_t>(0x010203 * (x + 4 * y)); },
         [](int x, int y) { return static_cast<std::uint32_t>(0x010203 * (x + 4 * y)); }},
        // 32 bits with every alpha byte 0: no alpha, the colours are opaque.
        {32,
         4,
         4,
         {},
         [](int x, int y) { return static_cast<std::uint32_t>(0x00A0B0C0 + x + 16 * y); },
         [](int x, int y) { return static_cast<std::uint32_t>(0xA0B0C0 + x + 16 * y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, " << c.width << " x " << c.height);
        DibImage dib;
        dib.width = c.width;
        dib.height = c.height;
        dib.bitCount = c.bits;
        dib.palette = c.palette;
        // The mask stays empty and coloursUsed stays 0, which in this format means a full table
        // for the depth; the palettes above have exactly that length.
        dib.pixels = fill(c.width, c.height, c.stored);
        const IconImage icon = readIcon(iconFile(dib), nullptr);
        // The size is asserted first, since the loops below read pixels up to the size of the
        // case.
        ASSERT_EQ(icon.width, c.width);
        ASSERT_EQ(icon.height, c.height);
        EXPECT_FALSE(icon.hasAlpha);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(icon.pixel(x, y), 0xFF000000u | c.expected(x, y)) << x << "," << y;
            }
        }
    }
}

// The header announces two colours, so the rows begin right after 8 bytes of table. With
// coloursUsed left at 0 the reader would expect 256 entries and look for the rows 1016 bytes
// further on.
TEST(IconReader, ThePaletteMayBeShorterThanTheDepthAllows) {
    DibImage dib;
    dib.width = 8;
    dib.height = 1;
    dib.bitCount = 8;
    dib.palette = {0x112233, 0x445566};
    dib.coloursUsed = 2;
    // Indexes 2 and 255 point past the table: the first one missing and the highest a byte can
    // hold.
    dib.pixels = {0, 1, 2, 255, 1, 0, 1, 0};
    const IconImage icon = readIcon(iconFile(dib), nullptr);
    EXPECT_EQ(icon.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(icon.pixel(1, 0), 0xFF445566u);
    EXPECT_EQ(icon.pixel(2, 0), 0xFF000000u); // past the table: black
    EXPECT_EQ(icon.pixel(3, 0), 0xFF000000u);
}

// The usual transparent pixel is black in the colour rows with its mask bit set: white on
// the bitmap. A mask bit over a colour inverts what is below, as on the screen.
TEST(IconDrawing, TheMaskLeavesWhiteAndInvertsOverColour) {
    // Size is left at the default 32 x 32. Colour and mask edges cross, which gives red and black
    // areas both with and without mask bits.
    DibImage dib;
    dib.bitCount = 4;
    dib.palette = sixteenColours;
    dib.pixels = fill(32, 32, [](int x, int) { return x < 16 ? 9u : 0u; }); // red | black
    dib.mask = fillMask(32, 32, [](int x, int y) { return y < 8 && x >= 8; });
    const IconImage icon = readIcon(iconFile(dib), nullptr);
    const RgbImage drawn = drawOnWhite(icon);
    ASSERT_EQ(drawn.width, 32);
    ASSERT_EQ(drawn.height, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint32_t expected = x < 16 ? 0xFF0000u : 0x000000u;
            if (y < 8 && x >= 8) {
                expected = x < 16 ? 0x00FFFFu : 0xFFFFFFu; // white XOR red, white XOR black
            }
            ASSERT_EQ(drawn.pixel(x, y), expected) << x << "," << y;
        }
    }
    // One value per pixel, row by row, so index 9 * 32 + 20 is row 9, column 20, below the masked
    // rows.
    const auto preview = previewPixels(icon);
    EXPECT_EQ(preview[0], 0xFFFF0000u);
    EXPECT_EQ(preview[20], 0u);                   // row 0, x 20: transparent
    EXPECT_EQ(preview[10], 0xFF00FFFFu);          // inverted, shown as over white
    EXPECT_EQ(preview[9 * 32 + 20], 0xFF000000u); // opaque black
}

// Four pixels cover opaque, fully transparent, half and quarter alpha. The first also has its mask
// bit set: were the mask applied, 0x102030 would be inverted to 0xEFDFCF.
TEST(IconDrawing, AlphaIsBlendedOverWhiteAndTheMaskIgnored) {
    DibImage dib;
    dib.width = 4;
    dib.height = 1;
    dib.bitCount = 32;
    dib.pixels = {0xFF102030, 0x00102030, 0x80000000, 0x40FF0000};
    dib.mask = {1, 0, 0, 1}; // not used once the image has alpha
    const IconImage icon = readIcon(iconFile(dib), nullptr);
    EXPECT_TRUE(icon.hasAlpha);
    // Drawn at its own size of 4 x 1, so each source pixel can be checked directly.
    const RgbImage drawn = drawOnWhite(icon, 4, 1);
    EXPECT_EQ(drawn.pixel(0, 0), 0x102030u);
    EXPECT_EQ(drawn.pixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(drawn.pixel(2, 0), 0x7F7F7Fu); // (0 * 128 + 255 * 127 + 127) / 255
    EXPECT_EQ(drawn.pixel(3, 0), 0xFFBFBFu); // red 255, others 255 * 191 / 255
    const auto preview = previewPixels(icon, 4, 1);
    // A pixel with alpha 0 keeps its colour in the preview, unlike one hidden by the mask, which
    // becomes 0.
    EXPECT_EQ(preview[1], 0x00102030u);
}

// Each source pixel covers a 2 x 2 block: drawn (5, 7) comes from source (2, 3) and is 0x020380.
TEST(IconDrawing, ASmallIconIsStretchedToTheStandardSize) {
    DibImage dib;
    dib.width = 16;
    dib.height = 16;
    dib.bitCount = 24;
    dib.pixels = fill(
        16, 16, [](int x, int y) { return static_cast<std::uint32_t>(x << 16 | y << 8 | 0x80); });
    dib.mask = fillMask(16, 16, [](int x, int y) { return x == 0 && y == 15; });
    // Index 240 is column 0 of the last row. Had it kept 0x000F80, the mask would invert it to
    // 0xFFF07F instead of leaving white.
    dib.pixels[15 * 16] = 0; // the transparent corner is black in the colour rows
    const RgbImage drawn = drawOnWhite(readIcon(iconFile(dib), nullptr));
    ASSERT_EQ(drawn.width, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int sx = x / 2;
            const int sy = y / 2;
            const std::uint32_t expected =
                sx == 0 && sy == 15 ? 0xFFFFFFu
                                    : static_cast<std::uint32_t>(sx << 16 | sy << 8 | 0x80);
            ASSERT_EQ(drawn.pixel(x, y), expected) << x << "," << y;
        }
    }
}

// Both images are well formed, and index 0 is valid in either palette, so the number of images is
// the only reason to refuse the file.
TEST(IconReader, MoreThanOneImageIsRefused) {
    DibImage mono;
    mono.bitCount = 1;
    mono.palette = {0, 0xFFFFFF};
    mono.pixels.assign(32 * 32, 0);
    DibImage colour = mono;
    colour.bitCount = 4;
    colour.palette = sixteenColours;
    const std::string two = iconFile({dibBytes(colour), dibBytes(mono)});
    EXPECT_EQ(invalidIconMessage([&] { readIcon(two, nullptr); }), "Image icône incorrecte");
}

// The smallest sound base for the malformed cases, 134 bytes: 22 of directory, 40 of header, 8 of
// palette, then 32 each for colour rows and mask rows.
std::string validIcon() {
    DibImage dib;
    dib.width = 8;
    dib.height = 8;
    dib.bitCount = 1;
    dib.palette = {0, 0xFFFFFF};
    dib.pixels.assign(64, 1);
    return iconFile(dib);
}

// Every malformed file is refused with its reason; none is read past its end.
TEST(IconReader, MalformedFilesAreRefused) {
    const std::string good = validIcon();
    // Overwrites bytes in a copy without changing its length. Positions are not checked, so they
    // must lie inside the 134 bytes; the furthest patch ends at 57.
    const auto patched = [&good](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::string b = good;
        std::size_t i = at;
        for (const std::uint8_t v : bytes) {
            b[i++] = static_cast<char>(v);
        }
        return b;
    };
    constexpr std::size_t dib = 22; // the image follows the one directory entry
    DibImage wide;
    wide.width = 2000;
    wide.height = 1;
    wide.bitCount = 1;
    wide.palette = {0, 0xFFFFFF};
    wide.pixels.assign(2000, 0);
    // Differs from a readable 8 x 1 image only by its compression field.
    DibImage packed = wide;
    packed.width = 8;
    packed.pixels.assign(8, 0);
    packed.compression = 1;

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Patches at 14 and 18 hit the entry's size and offset; those from dib on hit the image
    // header. A size of 0xFFFFFFFF would wrap to 21 if added to offset 22 in 32 bits, and so seem
    // to fit. Images cut short go through iconFile again, so the directory states their real
    // length and only the content is short. Of the palette counts, 300 exceeds what any depth
    // allows, while 255 is accepted as a count but needs 1020 bytes.
    const std::vector<Case> cases = {
        {"empty", "", iconMessages::notAnIcon},
        {"short header", good.substr(0, 5), iconMessages::notAnIcon},
        {"cursor", patched(2, {2, 0}), iconMessages::notAnIcon},
        {"reserved word", patched(0, {1, 0}), iconMessages::notAnIcon},
        {"no image", patched(4, {0, 0}), iconMessages::noImage},
        {"entry cut", good.substr(0, 12), iconMessages::truncated},
        {"offset past end", patched(18, {0xFF, 0xFF, 0, 0}), iconMessages::truncated},
        {"size past end", patched(14, {0xFF, 0xFF, 0xFF, 0xFF}), iconMessages::truncated},
        {"mask cut", iconFile({good.substr(dib, good.size() - dib - 1)}), iconMessages::truncated},
        {"header cut", iconFile({good.substr(dib, 39)}), iconMessages::truncated},
        {"header size 12", patched(dib, {12, 0, 0, 0}), iconMessages::unsupported},
        {"header size huge", patched(dib, {0, 0, 0, 0x10}), iconMessages::truncated},
        {"width 0", patched(dib + 4, {0, 0, 0, 0}), iconMessages::unsupported},
        {"negative height", patched(dib + 8, {0xF0, 0xFF, 0xFF, 0xFF}), iconMessages::unsupported},
        {"height 1", patched(dib + 8, {1, 0, 0, 0}), iconMessages::unsupported},
        {"2 bits", patched(dib + 14, {2, 0}), iconMessages::unsupported},
        {"too wide", iconFile(wide), iconMessages::unsupported},
        {"compressed", iconFile(packed), iconMessages::unsupported},
        {"palette of 300", patched(dib + 32, {0x2C, 0x01, 0, 0}), iconMessages::unsupported},
        {"palette past end", patched(dib + 32, {0xFF, 0, 0, 0}), iconMessages::truncated},
        {"png without decoder",
         iconFile({std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0')}),
         iconMessages::unsupported},
    };
    for (const Case& c : cases) {
        // A file wrongly accepted gives "(no error)" here; an exception of another type is not
        // caught by the helper and fails the test.
        EXPECT_EQ(invalidIconMessage([&] { readIcon(c.bytes, nullptr); }), c.message) << c.what;
    }
    // The unpatched file must load, or the refusals above could come from the base file itself.
    EXPECT_NO_THROW(readIcon(good, nullptr));
}

TEST(IconReader, FilesThatCannotBeOpened) {
    try {
        readIconFile("/nonexistent-dir/a.ico", nullptr);
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "no error";
    } catch (const qb::EFOpenError& e) {
        EXPECT_STREQ(e.what(), "Ne peut ouvrir le fichier /nonexistent-dir/a.ico");
    }
}

} // namespace
