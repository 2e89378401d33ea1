// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"

#include "formconv/binarytotext.h"
#include "formconv/extended.h"
#include "formconv/memorystreams.h"
#include "formconv/objectstream.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace qb::formconv {
namespace {

using qb::testing::binaryToText;
using qb::testing::crlf;
using qb::testing::formFile;
using qb::testing::Outcome;
using qb::testing::resourceToText;
using qb::testing::StreamBuilder;

// Checks the conversion of binary forms to text, both with the resource header in front and from
// the bare object stream. The tests build streams with StreamBuilder, convert them in memory and
// compare the whole text or the error message. Single values go through streamWithValue and
// valueText, which wrap a value in a one-property form and cut its text out again; heldValueText
// does the same with more bytes after the value, so that the reader's other path gives the same
// answer. Further tests cut streams short, fill the output up and nest values up to the bound.
const std::string kInvalidFormat = "Format de flux incorrect";
const std::string kReadError = "Erreur de lecture du flux";

// A root object "F: TForm" holding one property P whose value is `value` (tag and payload).
std::string streamWithValue(std::string_view value) {
    StreamBuilder b;
    // An object is closed twice: the first end() closes its properties, the second the objects it
    // owns. The streams built below keep to this order.
    b.signature().object("TForm", "F").property("P").raw(value).end().end();
    return b.bytes();
}

// The text after "P = " up to the line end that closes the property.
std::string valueText(std::string_view value) {
    const Outcome outcome = binaryToText(streamWithValue(value));
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    // A stream read piece by piece, as a file is, gives the text of one read in place.
    EXPECT_EQ(qb::testing::binaryToTextInTrickles(streamWithValue(value)).output, outcome.output);
    const std::string head = "object F: TForm\r\n  P = ";
    const std::string tail = "\r\nend\r\n";
    const std::string& text = outcome.output;
    // The size is checked first, since without it the subtraction for the tail could wrap around
    // on a short text. A text of exactly head and tail passes and gives an empty value.
    if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        ADD_FAILURE() << "unexpected text: " << text;
        return {};
    }
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

// Shifts the value up until its leading bit is bit 63 and lowers the exponent by as much.
// 1000000000000000 takes 50 bits, so the shift is 14 and the exponent 16383 + 49 = 16432. The
// value must not be 0: its 64 leading zeros would make the shift as wide as the type, which is
// undefined.
Extended80 exactInteger(std::uint64_t value) {
    const int shift = std::countl_zero(value);
    return {value << shift, static_cast<std::uint16_t>(16383 + 63 - shift)};
}

std::string hexOf(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed:
        // 0xAB gives 'A' (10), then 'B' (11).
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// The bytes start 0B, 30, 55. As 37 is odd, no value comes back within 256 bytes, so a line of hex
// digits that is repeated, dropped or out of place shows up in the comparison.
std::string patternBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    }
    return bytes;
}

// Covers a header that ends before its type is complete and one wrong byte in each of the first
// three. The type is a little-endian 10, so 0x0B in its low byte makes 11 and 0x01 in its high
// byte makes 266. Nothing may have been written when the header is refused.
TEST(FormResourceToText, RefusesWhatIsNoFormFile) {
    const std::string stream = StreamBuilder().signature().object("TForm").end().end().bytes();
    const std::string good = formFile("TFORM", stream);
    std::string wrongMarker = good;
    wrongMarker[0] = '\xFE';
    std::string wrongType = good;
    wrongType[1] = '\x0B';
    std::string wrongTypeHigh = good;
    wrongTypeHigh[2] = '\x01';
    for (const std::string& bytes : {std::string(), std::string("\xFF"), std::string("\xFF\x0A"),
                                     wrongMarker, wrongType, wrongTypeHigh}) {
        const Outcome outcome = resourceToText(bytes);
        EXPECT_EQ(outcome.error, kInvalidFormat) << ::testing::PrintToString(bytes);
        EXPECT_EQ(outcome.output, "");
    }
}

TEST(FormResourceToText, OnlyTheNamesZeroDecidesWhereTheStreamStarts) {
    const std::string stream =
        StreamBuilder().signature().object("TFormKill", "FormKill").end().end().bytes();
    // With 70 letters the name fills bytes 3 to 72 and its zero is byte 73. The flags follow at 74
    // and the size at 76 to 79, so the changes below hit the flags once and the lowest and highest
    // byte of the size. The text must come out the same.
    std::string file = formFile(std::string(70, 'N'), stream);
    // Flags and size hold anything at all.
    file[3 + 70 + 1] = '\x77';
    file[3 + 70 + 3] = '\x12';
    file[3 + 70 + 6] = '\x7F';
    const Outcome outcome = resourceToText(file);
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output, crlf({"object FormKill: TFormKill", "end"}));
}

TEST(FormResourceToText, ReadsFromTheStreamsPositionAndIgnoresWhatFollowsTheRoot) {
    const std::string stream = StreamBuilder().signature().object("TForm", "A").end().end().bytes();
    // The length 7 is given because the trailing bytes hold a zero, at which a plain literal would
    // end. They look like the start of another header, yet nothing of them may reach the text.
    const std::string bytes =
        "leading" + formFile("TFORM", stream) + std::string("\xFF\x0A\x00MORE", 7);
    MemoryInputStream in(bytes);
    // Skips the seven letters of "leading"; the header has to be read from here, not from the
    // start of the stream.
    in.seek(7);
    MemoryOutputStream out;
    FormResourceToText(in, out);
    EXPECT_EQ(out.bytes(), crlf({"object A: TForm", "end"}));
}

// The two faults have different messages: four bytes that are not the signature are a format
// error, while a stream that ends inside the signature is a read error, even though "TP" begins
// like a good one.
TEST(FormBinaryToText, RefusesAWrongSignatureAndAShortOne) {
    EXPECT_EQ(binaryToText("TPF1\x05TForm\x00\x00\x00").error, kInvalidFormat);
    EXPECT_EQ(binaryToText("TP").error, kReadError);
}

TEST(FormBinaryToText, WritesObjectsNestedWithTheirNames) {
    StreamBuilder b;
    b.signature().object("TFormDfm2Txt", "FormDfm2Txt");
    b.property("Left").int16(236);
    b.property("BorderIcons").set({"biSystemMenu"});
    b.property("Font.Height").int8(-11);
    // Closes only the root's properties. The objects that follow are written into the root until
    // its second end(), which is the last one below.
    b.end();
    b.object("TNotebook", "Wizard").property("Align").ident("alBottom").end();
    // No object name is given here, and the text then has the class alone, without a colon:
    // "object TPage".
    b.object("TPage").property("Caption").string("Types de fichiers").end();
    b.object("TRadioGroup", "RadioGroup2");
    b.property("ItemIndex").int8(0);
    b.property("Items.Strings")
        .list()
        .string("Convertir En Texte")
        .string("Convertir En Formulaire")
        .end();
    b.property("OnClick").ident("RadioGroup2Click");
    b.end().end(); // RadioGroup2: properties, owned objects
    b.end();       // TPage's owned objects
    b.end();       // Wizard's owned objects
    b.end();       // root's owned objects

    const Outcome outcome = binaryToText(b.bytes());
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output, crlf({
                                  "object FormDfm2Txt: TFormDfm2Txt",
                                  "  Left = 236",
                                  "  BorderIcons = [biSystemMenu]",
                                  "  Font.Height = -11",
                                  "  object Wizard: TNotebook",
                                  "    Align = alBottom",
                                  "    object TPage",
                                  "      Caption = 'Types de fichiers'",
                                  "      object RadioGroup2: TRadioGroup",
                                  "        ItemIndex = 0",
                                  "        Items.Strings = (",
                                  "          'Convertir En Texte'",
                                  "          'Convertir En Formulaire')",
                                  "        OnClick = RadioGroup2Click",
                                  "      end",
                                  "    end",
                                  "  end",
                                  "end",
                              }));
}

TEST(FormBinaryToText, CutsClassAndObjectNamesTo63BytesButNotPropertyNames) {
    const std::string longName(70, 'x');
    const std::string longProperty(255, 'p');
    StreamBuilder b;
    // Each name is 71 bytes long, its first letter and 70 times 'x'. Cut to 63, the first letter
    // and 62 times 'x' remain. The property name has 255 bytes, the most a one-byte length can
    // tell, and stays whole.
    b.signature().object("T" + longName, "o" + longName).property(longProperty).boolean(true);
    b.end().end();
    const Outcome outcome = binaryToText(b.bytes());
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output,
              crlf({"object o" + longName.substr(0, 62) + ": T" + longName.substr(0, 62),
                    "  " + longProperty + " = True", "end"}));
}

TEST(FormBinaryToText, WritesEachKindOfValue) {
    struct Case {
        std::string value;
        std::string text;
    };
    // In a byte string, characters below a space and the quote itself are written as # and their
    // code, outside the quotes; the rest, 0x7F and 0xFF included, stays quoted as it is. So "It's"
    // becomes 'It', #39 and 's'. The literal with \x07 is split in two because the 'b' after it
    // would otherwise be read as a third hex digit.
    const Case cases[] = {
        {StreamBuilder().int8(-11).bytes(), "-11"},
        {StreamBuilder().int8(127).bytes(), "127"},
        {StreamBuilder().int8(0).bytes(), "0"},
        {StreamBuilder().int16(-32768).bytes(), "-32768"},
        {StreamBuilder().int16(32767).bytes(), "32767"},
        {StreamBuilder().int32(-2147483647 - 1).bytes(), "-2147483648"},
        {StreamBuilder().int32(2147483647).bytes(), "2147483647"},
        // Integers are written by value whatever width carries them.
        {StreamBuilder().int32(5).bytes(), "5"},
        {StreamBuilder().string("").bytes(), "''"},
        {StreamBuilder().string("'").bytes(), "#39"},
        {StreamBuilder().string("\t").bytes(), "#9"},
        {StreamBuilder()
             .string("a\x07"
                     "b")
             .bytes(),
         "'a'#7'b'"},
        {StreamBuilder().string("It's").bytes(), "'It'#39's'"},
        {StreamBuilder().string("one\r\ntwo").bytes(), "'one'#13#10'two'"},
        {StreamBuilder().string("caf\xE9").bytes(), "'caf\xE9'"},
        {StreamBuilder().string(std::string("\0\x1F \x7F\xFF", 5)).bytes(), "#0#31' \x7F\xFF'"},
        {StreamBuilder().ident("clBtnFace").bytes(), "clBtnFace"},
        {StreamBuilder().boolean(false).bytes(), "False"},
        {StreamBuilder().boolean(true).bytes(), "True"},
        {StreamBuilder().set({}).bytes(), "[]"},
        {StreamBuilder().set({"fsBold", "fsItalic"}).bytes(), "[fsBold, fsItalic]"},
        {StreamBuilder().list().end().bytes(), "()"},
        {StreamBuilder().binary("").bytes(), "{}"},
        {StreamBuilder().binary(std::string_view("\x00\xAB\x10", 3)).bytes(), "{00AB10}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(c.value), c.text) << c.text;
    }
}

// Up to 31 bytes stay on the property's line. From 32 on, the data starts on a new line, one level
// deeper, with 64 digits to a line: 33 bytes give a line of 32 and one of 1, and 100 bytes give
// three full lines and one of 4. The closing brace follows the last digit, so no empty line comes
// after a full one.
TEST(FormBinaryToText, BreaksBinaryDataInto32ByteLinesFrom32BytesOn) {
    const std::string b31 = patternBytes(31);
    const std::string b32 = patternBytes(32);
    const std::string b33 = patternBytes(33);
    const std::string b100 = patternBytes(100);
    EXPECT_EQ(valueText(StreamBuilder().binary(b31).bytes()), "{" + hexOf(b31) + "}");
    EXPECT_EQ(valueText(StreamBuilder().binary(b32).bytes()), "{\r\n    " + hexOf(b32) + "}");
    EXPECT_EQ(valueText(StreamBuilder().binary(b33).bytes()),
              "{\r\n    " + hexOf(b33.substr(0, 32)) + "\r\n    " + hexOf(b33.substr(32)) + "}");
    EXPECT_EQ(valueText(StreamBuilder().binary(b100).bytes()),
              "{\r\n    " + hexOf(b100.substr(0, 32)) + "\r\n    " + hexOf(b100.substr(32, 32)) +
                  "\r\n    " + hexOf(b100.substr(64, 32)) + "\r\n    " + hexOf(b100.substr(96)) +
                  "}");
}

TEST(FormBinaryToText, IndentsNestedListsOneLevelEach) {
    const std::string b32 = patternBytes(32);
    StreamBuilder v;
    // The second list holds an identifier and an empty list, and its bracket closes right after
    // that one's: "())". The binary value stands in the outer list at four spaces, so its data
    // goes to six.
    v.list().int8(1).list().ident("a").list().end().end().binary(b32).end();
    EXPECT_EQ(valueText(v.bytes()), "(\r\n"
                                    "    1\r\n"
                                    "    (\r\n"
                                    "      a\r\n"
                                    "      ())\r\n"
                                    "    {\r\n"
                                    "      " +
                                        hexOf(b32) + "})");
}

TEST(FormBinaryToText, WritesExtendedFloatsAsTheUserReadsThem) {
    // The dereference needs a text that textToExtended accepts; the two texts passed below are of
    // its shape.
    const auto parsed = [](const char* text) { return *textToExtended(text); };
    struct Case {
        Extended80 value;
        std::string text;
    };
    // The significand 0xC000000000000000 is binary 1.1, and the exponent 0x3FFF means a factor of
    // 1, hence 1.5; 0xBFFF is the same with the sign bit set. The powers of ten lie on either side
    // of the two limits of the fixed form: 15 digits before the point, and 0.0001. With the
    // highest exponent, the leading bit alone is an infinity, written without its sign, and a
    // further bit makes it a not-a-number.
    const Case cases[] = {
        {{0xC000000000000000ULL, 0x3FFF}, "1.5"},
        {{0xC000000000000000ULL, 0xBFFF}, "-1.5"},
        {exactInteger(1'000'000'000'000'000ULL), "1E15"},
        {exactInteger(100'000'000'000'000ULL), "100000000000000"},
        {parsed("0.0001"), "0.0001"},
        {parsed("0.00001"), "1E-5"},
        {{0, 0}, "0"},
        {{0x8000000000000000ULL, 0x7FFF}, "INF"},
        {{0x8000000000000000ULL, 0xFFFF}, "INF"},
        {{0xC000000000000000ULL, 0x7FFF}, "NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(StreamBuilder().extended(c.value).bytes()), c.text) << c.text;
    }
}

TEST(FormBinaryToText, AnEndTagOrAnUnknownTagLeavesTheValueEmptyAndGoesOn) {
    // 0 is the end tag and 22 the first number after the last known tag, 21. These tags are taken
    // to have no payload: the byte right after them is already read as the start of the next
    // property, which is why Q still comes out whole.
    for (const std::uint8_t tag : {0, 22, 200, 255}) {
        StreamBuilder b;
        b.signature().object("TForm", "F").property("P").byte(tag);
        b.property("Q").int8(1).end().end();
        const Outcome outcome = binaryToText(b.bytes());
        EXPECT_TRUE(outcome.ok()) << outcome.error;
        EXPECT_EQ(outcome.output, crlf({"object F: TForm", "  P = ", "  Q = 1", "end"}))
            << int{tag};
    }
}

// A form with enough text to pass through the output buffer several times.
std::string largeStream() {
    StreamBuilder b;
    b.signature().object("TForm", "Big");
    for (int i = 0; i < 40; ++i) {
        b.property("Caption" + std::to_string(i))
            .string(std::string(100, static_cast<char>('a' + i % 26)));
    }
    // 3000 bytes become 6000 hex digits. With 40 captions of 100 letters, the text passes 10000
    // bytes.
    b.property("Icon.Data").binary(patternBytes(3000));
    b.end();
    for (int i = 0; i < 5; ++i) {
        b.object("TButton", "Button" + std::to_string(i)).property("Tag").int16(1000).end().end();
    }
    b.end();
    return b.bytes();
}

TEST(FormBinaryToText, AStreamCutShortKeepsTheTextWrittenBeforeTheCut) {
    const std::string stream = largeStream();
    const Outcome whole = binaryToText(stream);
    ASSERT_TRUE(whole.ok()) << whole.error;
    // Without a text of this size, the cuts below would not show what happens to output that has
    // already left the buffer.
    ASSERT_GT(whole.output.size(), 2 * 4096u);
    bool sawLongPrefix = false;
    // Starts right after the signature and tries each length up to one byte less than the whole,
    // so cuts fall inside names, lengths and values as well as between them. Each must end in the
    // read error, with a text that is a prefix of the whole one.
    for (std::size_t cut = 4; cut < stream.size(); ++cut) {
        const Outcome outcome = binaryToText(std::string_view(stream).substr(0, cut));
        ASSERT_EQ(outcome.error, kReadError) << "cut at " << cut;
        ASSERT_EQ(whole.output.compare(0, outcome.output.size(), outcome.output), 0)
            << "cut at " << cut;
        sawLongPrefix = sawLongPrefix || outcome.output.size() > 4096;
    }
    // Shows that text really was kept on a late cut. If the converter dropped its output on an
    // error, each comparison with an empty prefix would still succeed.
    EXPECT_TRUE(sawLongPrefix);
}

// Takes `capacity` bytes, then no more.
class FullAfter final : public OutputStream {
public:
    explicit FullAfter(std::size_t capacity) : capacity_(capacity) {}
    std::size_t write(const void* data, std::size_t size) override {
        // `bytes_` never grows past the capacity, so the subtraction cannot wrap around; once
        // full, each write takes 0 bytes.
        const std::size_t taken = std::min(size, capacity_ - bytes_.size());
        bytes_.append(static_cast<const char*>(data), taken);
        return taken;
    }
    std::uint64_t position() const override { return bytes_.size(); }
    bool overwrite(std::uint64_t, const void*, std::size_t) override { return false; }
    // Open to the test, which compares what was taken with the start of the full text.
    std::string bytes_;

private:
    std::size_t capacity_;
};

TEST(FormBinaryToText, AnOutputThatTakesFewerBytesFailsWithAWriteError) {
    const std::string stream = largeStream();
    const std::string text = binaryToText(stream).output;
    // Capacity 0 refuses the first byte, and the others stop further on. The text has more than
    // 9000 bytes, so each of them runs out before the end.
    for (const std::size_t capacity : {0u, 100u, 4096u, 9000u}) {
        MemoryInputStream in(stream);
        FullAfter out(capacity);
        try {
            FormBinaryToText(in, out);
            ADD_FAILURE() << "no error with capacity " << capacity;
        } catch (const qb::EWriteError& error) {
            EXPECT_STREQ(error.what(), "Erreur d'écriture dans le flux");
        }
        // What was taken must be exactly the first bytes of the text: nothing may be skipped,
        // repeated or written after the refusal.
        EXPECT_EQ(out.bytes_, text.substr(0, capacity));
    }
}

// Each object closes its properties at once and leaves its owned objects open, so the next one
// lies inside it. The second loop closes those, from the innermost out.
std::string nestedObjects(int depth) {
    StreamBuilder b;
    b.signature();
    for (int i = 0; i < depth; ++i) {
        b.object("TPanel").end();
    }
    for (int i = 0; i < depth; ++i) {
        b.end();
    }
    return b.bytes();
}

// The first loop opens each list as the only element of the one before; the last two end() calls
// close the root object.
std::string nestedLists(int depth) {
    StreamBuilder b;
    b.signature().object("TForm").property("P");
    for (int i = 0; i < depth; ++i) {
        b.list();
    }
    for (int i = 0; i < depth; ++i) {
        b.end();
    }
    b.end().end();
    return b.bytes();
}

// Tries both sides of the bound of 256: 256 objects pass and 257 do not, while 255 lists with the
// root make 256 and one more list is too many. The 100000 lists must end in the same error, so the
// depth has to be checked on the way down, before the recursion uses up the stack.
TEST(FormBinaryToText, RefusesNestingDeeperThanAnyFormHas) {
    EXPECT_TRUE(binaryToText(nestedObjects(kMaxNesting)).ok());
    EXPECT_EQ(binaryToText(nestedObjects(kMaxNesting + 1)).error, kInvalidFormat);
    // The root object counts as one level.
    EXPECT_TRUE(binaryToText(nestedLists(kMaxNesting - 1)).ok());
    EXPECT_EQ(binaryToText(nestedLists(kMaxNesting)).error, kInvalidFormat);
    EXPECT_EQ(binaryToText(nestedLists(100000)).error, kInvalidFormat);
}

TEST(FormBinaryToText, WritesEachLaterKindOfValue) {
    struct Case {
        std::string value;
        std::string text;
    };
    // The letters s, c and d after the number tell a single, a currency and a date apart from the
    // other numbers. A currency is an integer of ten-thousandths: 125000 is 12.5 and -5 is
    // -0.0005. INT64_MIN is among the cases because its positive counterpart does not fit the same
    // type. In wide and UTF-8 strings, characters from 0x7F up are written as codes, unlike in
    // byte strings. U+1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00, or 55357
    // and 56832.
    const Case cases[] = {
        {StreamBuilder().longString("abc").bytes(), "'abc'"},
        {StreamBuilder().longString("").bytes(), "''"},
        {StreamBuilder().nil().bytes(), "nil"},
        {StreamBuilder().single(0x3FC00000).bytes(), "1.5s"},
        {StreamBuilder().single(0x00000001).bytes(), "1.40129846432482E-45s"},
        {StreamBuilder().single(0x7F7FFFFF).bytes(), "3.40282346638529E38s"},
        {StreamBuilder().currency(0).bytes(), "0c"},
        {StreamBuilder().currency(10000).bytes(), "1c"},
        {StreamBuilder().currency(125000).bytes(), "12.5c"},
        {StreamBuilder().currency(-5).bytes(), "-0.0005c"},
        {StreamBuilder().currency(INT64_MIN).bytes(), "-922337203685477.5808c"},
        {StreamBuilder().currency(INT64_MAX).bytes(), "922337203685477.5807c"},
        {StreamBuilder().date(std::bit_cast<std::uint64_t>(39836.6614283102)).bytes(),
         "39836.6614283102d"},
        {StreamBuilder().date(0).bytes(), "0d"},
        // The first day of year 1 and the last moment of year 9999 a date holds.
        {StreamBuilder().date(std::bit_cast<std::uint64_t>(-693593.0)).bytes(), "-693593d"},
        {StreamBuilder().date(std::bit_cast<std::uint64_t>(2958465.99999999)).bytes(),
         "2958465.99999999d"},
        {StreamBuilder().wideString(u"Copyright \u00A9 2011").bytes(), "'Copyright '#169' 2011'"},
        {StreamBuilder().wideString(u"\u20AC").bytes(), "#8364"},
        {StreamBuilder().wideString(u"It's\x7F").bytes(), "'It'#39's'#127"},
        {StreamBuilder().wideString(u"").bytes(), "''"},
        // A character above U+FFFF is its two surrogates.
        {StreamBuilder().wideString(u"a\U0001F600").bytes(), "'a'#55357#56832"},
        {StreamBuilder().int64(INT64_MIN).bytes(), "-9223372036854775808"},
        {StreamBuilder().int64(5).bytes(), "5"},
        {StreamBuilder().utf8String("Pr\xC3\xAAt").bytes(), "'Pr'#234't'"},
        {StreamBuilder().utf8String("\xF0\x9F\x98\x80").bytes(), "#55357#56832"},
        // Bytes that are no UTF-8 (a Windows-1252 byte, an overlong zero, an encoded
        // surrogate, a cut sequence) are written as they are.
        {StreamBuilder().utf8String("caf\xE9").bytes(), "'caf\xE9'"},
        {StreamBuilder().utf8String("\xC0\x80").bytes(), "'\xC0\x80'"},
        {StreamBuilder().utf8String("\xED\xA0\x80").bytes(), "'\xED\xA0\x80'"},
        {StreamBuilder().utf8String("ab\xE2\x82").bytes(), "'ab\xE2\x82'"},
        {StreamBuilder().doubleFloat(std::bit_cast<std::uint64_t>(0.1)).bytes(), "0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(c.value), c.text) << c.text;
    }
}

TEST(FormBinaryToText, WritesEachObjectFlag) {
    StreamBuilder b;
    // The flags come first, then the position if flag 2 is set, then the class name. Flag 1 writes
    // "inherited", flag 4 "inline", and 3 is flags 1 and 2 together: "inherited" and a position in
    // brackets. Flags of 0 give the same text as an object without a flag byte.
    b.signature().flags(1).object("TForm2", "Form2").end();
    b.flags(2).int8(1).object("TScrollBox", "ScrollBox").end().end();
    b.flags(3).int16(300).object("TFrame1").end().end();
    b.flags(4).object("TFrame1", "Frame11").end().end();
    b.flags(0).object("TLabel", "L").end().end();
    b.end();
    const Outcome outcome = binaryToText(b.bytes());
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output, crlf({
                                  "inherited Form2: TForm2",
                                  "  object ScrollBox: TScrollBox [1]",
                                  "  end",
                                  "  inherited TFrame1 [300]",
                                  "  end",
                                  "  inline Frame11: TFrame1",
                                  "  end",
                                  "  object L: TLabel",
                                  "  end",
                                  "end",
                              }));
}

TEST(FormBinaryToText, RefusesAnUnusedFlagAndAPositionThatIsNoInteger) {
    // 8 is the unused flag, alone and then, as 0xA, together with flag 2 and a good position,
    // which does not save it. The last two set flag 2 correctly but give the position as a string
    // and as a 64-bit integer; neither is accepted.
    for (const std::string& head :
         {StreamBuilder().flags(8).bytes(), StreamBuilder().flags(0xA).int8(1).bytes(),
          StreamBuilder().flags(2).string("1").bytes(),
          StreamBuilder().flags(2).int64(1).bytes()}) {
        StreamBuilder b;
        b.signature().raw(head).object("TForm").end().end();
        EXPECT_EQ(binaryToText(b.bytes()).error, kInvalidFormat) << ::testing::PrintToString(head);
    }
}

TEST(FormBinaryToText, WritesCollectionsItemByItem) {
    StreamBuilder b;
    b.signature().object("TStatusBar", "StatusBar1");
    b.property("Panels").collection();
    // item() opens an item, whose properties run to its own end(); the collection needs another
    // end() of its own. An integer before item() is the order value, written in brackets as for
    // the second item.
    b.item().property("Width").int8(50).end();
    b.int8(2).item().property("Text").string("Pr\xEAt").end();
    b.end();
    b.property("Empty").collection().end();
    // The three end() calls close the item, the collection and the list in turn. The text closes
    // them in the same order, with "end>)" on one line.
    b.property("Lists").list().collection().item().property("P").int8(1).end().end().end();
    b.property("SimplePanel").boolean(false);
    b.end().end();
    const Outcome outcome = binaryToText(b.bytes());
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output, crlf({
                                  "object StatusBar1: TStatusBar",
                                  "  Panels = <",
                                  "    item",
                                  "      Width = 50",
                                  "    end",
                                  "    item [2]",
                                  "      Text = 'Pr\xEAt'",
                                  "    end>",
                                  "  Empty = <>",
                                  "  Lists = (",
                                  "    <",
                                  "      item",
                                  "        P = 1",
                                  "      end>)",
                                  "  SimplePanel = False",
                                  "end",
                              }));
}

TEST(FormBinaryToText, RefusesAnItemThatDoesNotStartAsOne) {
    // Each case puts something else where an item should start: a string, a float as the order
    // value, and a good order value followed by another integer. In the last one the reader meets
    // the tag 2 of that integer in the place of the start byte 1.
    for (const std::string& item :
         {StreamBuilder().string("x").bytes(), StreamBuilder().extended({0, 0}).item().bytes(),
          StreamBuilder().int8(1).int8(1).bytes()}) {
        EXPECT_EQ(
            binaryToText(streamWithValue(StreamBuilder().collection().raw(item).bytes())).error,
            kInvalidFormat)
            << ::testing::PrintToString(item);
    }
}

// The text of a long string: each piece on a line of its own one level below the property's,
// all but the last followed by " +".
std::string piecesText(const std::vector<std::string>& pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text += "\r\n    " + pieces[i] + (i + 1 < pieces.size() ? " +" : "");
    }
    return text;
}

// The alphabet repeats after 26 letters and a piece has 64, so neighbouring pieces start 12
// letters apart and cannot be exchanged unnoticed.
std::string letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

TEST(FormBinaryToText, WritesLongStringsInPiecesOf64Characters) {
    const std::string long10000 = letters(10000);
    std::vector<std::string> pieces;
    // 10000 characters make 156 full pieces and a last one of 16, since substr stops at the end of
    // the string: 157 in all.
    for (std::size_t at = 0; at < long10000.size(); at += 64) {
        pieces.push_back("'" + long10000.substr(at, 64) + "'");
    }
    EXPECT_EQ(pieces.size(), 157u);
    EXPECT_EQ(valueText(StreamBuilder().longString(long10000).bytes()), piecesText(pieces));
    // Exactly one piece's worth stays on the property's line, with no line break and no " +".
    EXPECT_EQ(valueText(StreamBuilder().longString(letters(64)).bytes()), "'" + letters(64) + "'");
    // A short string is never split, up to its 255 bytes.
    EXPECT_EQ(valueText(StreamBuilder().string(letters(255)).bytes()), "'" + letters(255) + "'");
    EXPECT_EQ(valueText(StreamBuilder().string(std::string(255, '\'')).bytes()), [] {
        std::string all;
        for (int i = 0; i < 255; ++i) {
            all += "#39";
        }
        return all;
    }());
    // A piece counts characters, not the text they take.
    EXPECT_EQ(valueText(StreamBuilder().longString(std::string(65, '\'')).bytes()),
              piecesText({[] {
                              std::string all;
                              for (int i = 0; i < 64; ++i) {
                                  all += "#39";
                              }
                              return all;
                          }(),
                          "#39"}));

    // 65 characters again, but the first one is written as a code. It counts as one, so the first
    // piece holds it and 63 letters, and the last letter goes to the second piece.
    const std::u16string wide65 = u"\u20AC" + std::u16string(64, u'x');
    EXPECT_EQ(valueText(StreamBuilder().wideString(wide65).bytes()),
              piecesText({"#8364'" + std::string(63, 'x') + "'", "'x'"}));

    // A UTF-8 string longer than the reader's buffer is read twice: once to count its
    // characters, once to write them.
    std::string e10000;
    for (int i = 0; i < 10000; ++i) {
        e10000 += "\xC3\xA9";
    }
    std::string piece;
    for (int i = 0; i < 64; ++i) {
        piece += "#233";
    }
    std::vector<std::string> ePieces(156, piece);
    // The string has 20000 bytes but 10000 characters, and characters are counted: 156 pieces of
    // 64 and one of 16, each character taking the four bytes of "#233".
    ePieces.push_back(piece.substr(0, 16 * 4));
    EXPECT_EQ(valueText(StreamBuilder().utf8String(e10000).bytes()), piecesText(ePieces));
    // ... and one that turns out to be no UTF-8 at its very end is written as bytes.
    const std::string broken = e10000 + "\xC3";
    // The lone byte at the end makes the whole string plain bytes. Pieces are then counted in
    // bytes, 20001 of them, and the accented letters that came before the fault are no longer
    // written as codes either.
    std::vector<std::string> bytePieces;
    for (std::size_t at = 0; at < broken.size(); at += 64) {
        bytePieces.push_back("'" + broken.substr(at, 64) + "'");
    }
    EXPECT_EQ(valueText(StreamBuilder().utf8String(broken).bytes()), piecesText(bytePieces));
}

TEST(FormBinaryToText, ALaterValueCutShortIsAReadError) {
    for (const std::string& value :
         {StreamBuilder().longString(letters(5000)).bytes(),
          StreamBuilder().utf8String(letters(5000)).bytes(),
          StreamBuilder().wideString(std::u16string(3000, u'x')).bytes(),
          StreamBuilder().currency(1).bytes(), StreamBuilder().int64(1).bytes()}) {
        const std::string stream = streamWithValue(value);
        // Four bytes are more than the two that close the root object, so the cut reaches into the
        // value itself. The same error has to come out whether the stream is read in place or
        // piece by piece, for values longer than a reader's buffer and for short ones.
        EXPECT_EQ(binaryToText(stream.substr(0, stream.size() - 4)).error, kReadError);
        EXPECT_EQ(qb::testing::binaryToTextInTrickles(stream.substr(0, stream.size() - 4)).error,
                  kReadError);
    }
}

// A root object whose property holds a collection, whose item holds a collection, and so on
// `depth` times.
std::string nestedCollections(int depth) {
    StreamBuilder b;
    b.signature().object("TForm").property("P");
    for (int i = 0; i < depth; ++i) {
        b.collection().item().property("P");
    }
    // The innermost property needs a value before its item can be closed. Each round below then
    // closes an item and the collection around it.
    b.int8(0);
    for (int i = 0; i < depth; ++i) {
        b.end().end();
    }
    b.end().end();
    return b.bytes();
}

TEST(FormBinaryToText, CollectionsAndItemsCountOnTheNestingBound) {
    // The root, then a collection and an item each time.
    const int deepest = (kMaxNesting - 1) / 2;
    // deepest is (256 - 1) / 2 = 127, which makes 1 + 2 * 127 = 255 levels. One more pair makes
    // 257 and is refused.
    EXPECT_TRUE(binaryToText(nestedCollections(deepest)).ok());
    EXPECT_EQ(binaryToText(nestedCollections(deepest + 1)).error, kInvalidFormat);
}

// Enough bytes after a property for its line to be written whole from the bytes held, and
// enough for a run of lines.
constexpr std::size_t kHeldPaddings[] = {600, 3000};

// The text of P when a binary property of `padding` bytes follows it: the reader then holds P's
// bytes and many past them, and P is written whole from there.
std::string heldValueText(std::string_view value, std::size_t padding) {
    StreamBuilder b;
    b.signature().object("TForm", "F").property("P").raw(value);
    b.property("Q").binary(std::string(padding, '\0')).end().end();
    const Outcome outcome = binaryToText(b.bytes());
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    const std::string head = "object F: TForm\r\n  P = ";
    // The first such line end closes P: inside a string value, a line end is written as #13#10 and
    // cannot be mistaken for it.
    const std::size_t tail = outcome.output.find("\r\n  Q = ");
    if (outcome.output.compare(0, head.size(), head) != 0 || tail == std::string::npos) {
        ADD_FAILURE() << "unexpected text: " << outcome.output;
        return {};
    }
    return outcome.output.substr(head.size(), tail - head.size());
}

// A string held with bytes past it is written sixteen bytes (eight wide characters) at a time
// to its last: the same text as when the stream ends right after it, with a character that
// stops a quoted run before, on and after each step's edge, and two in a row.
TEST(FormBinaryToText, WritesAStringHeldWithBytesPastItAsAnyOther) {
    // The zero byte is built by count, because a literal holding only a zero would give an empty
    // string.
    const std::string byteStops[] = {"'", "\x1F", std::string(1, '\0')};
    // Beyond the limits of the plain range, the list has 0x8000 and 0xFFFF: as signed 16-bit
    // numbers these are negative, and a signed comparison would take them for small ones.
    const std::u16string unitStops[] = {u"'",      u"\x1F",   u"\x7F",   u"\xE9",
                                        u"\x20AC", u"\x8000", u"\xFFFF", std::u16string(1, u'\0')};
    // The lengths lie just below, on and just above the steps of 8 and 16, and the inner loop puts
    // the stop at each position in turn.
    for (const std::size_t length : {1, 7, 8, 9, 15, 16, 17, 33, 64, 255}) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string bytes;
            std::u16string units;
            for (std::size_t i = 0; i < length; ++i) {
                // Every third byte is 0xE9, which must stay inside the quoted run although it is
                // above 0x7F. The wide string gets letters only, as there 0xE9 would itself stop
                // the run.
                bytes += static_cast<char>(i % 3 == 2 ? 0xE9 : 'a' + i % 26);
                units += static_cast<char16_t>('a' + i % 26);
            }
            bytes[at] = byteStops[at % 3][0];
            units[at] = unitStops[at % 8][0];
            // For even positions, the next character stops the run too, so that two codes follow
            // each other without an empty pair of quotes between them.
            if (at + 1 < length && at % 2 == 0) {
                bytes[at + 1] = '\'';
                units[at + 1] = u'\x100';
            }
            for (const std::size_t padding : kHeldPaddings) {
                const std::string shortValue = StreamBuilder().string(bytes).bytes();
                ASSERT_EQ(heldValueText(shortValue, padding), valueText(shortValue))
                    << length << " at " << at;
                // Beyond 64 characters a wide string is split into pieces, so only lengths that
                // stay on one line are compared here.
                if (length <= 64) {
                    const std::string wideValue = StreamBuilder().wideString(units).bytes();
                    ASSERT_EQ(heldValueText(wideValue, padding), valueText(wideValue))
                        << length << " at " << at;
                }
            }
        }
    }
    // The string has 16 bytes and its last one is a quote, so the stop falls on the very end of a
    // step of sixteen.
    EXPECT_EQ(heldValueText(StreamBuilder().string("It's fifteen ch'").bytes(), 600),
              "'It'#39's fifteen ch'#39");
    EXPECT_EQ(heldValueText(StreamBuilder().wideString(u"D\xE9signation \x2116 7").bytes(), 3000),
              "'D'#233'signation '#8470' 7'");
    EXPECT_EQ(heldValueText(StreamBuilder().wideString(u"").bytes(), 3000), "''");
}

// A property held whole with bytes past it is written as one line from there, its name of any
// length with it, and a value of another kind goes on through the reader.
TEST(FormBinaryToText, WritesAPropertyHeldWithBytesPastItAsAnyOther) {
    for (const std::size_t length : {1, 31, 32, 33, 255}) {
        const std::string name(length, 'N');
        for (const std::string& value :
             {StreamBuilder().int16(-1234).bytes(), StreamBuilder().ident(name).bytes(),
              StreamBuilder().set({"a", "b"}).bytes()}) {
            for (const std::size_t padding : kHeldPaddings) {
                StreamBuilder b;
                b.signature().object("TForm", "F").property(name).raw(value);
                // The same property is written twice, so the second has to start exactly where the
                // first one ended, in the stream as in the text.
                b.property(name).raw(value);
                b.property("Q").binary(std::string(padding, '\0')).end().end();
                // The expected value text comes from the small stream of valueText, where little
                // follows the value. The two ways of reading are thus compared with each other.
                const std::string line = "  " + name + " = " + valueText(value) + "\r\n";
                const std::string text = binaryToText(b.bytes()).output;
                EXPECT_EQ(text.substr(0, text.find("  Q = ")), "object F: TForm\r\n" + line + line)
                    << length;
            }
        }
    }
}

} // namespace
} // namespace qb::formconv
