// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"

#include "formconv/binarytotext.h"
#include "formconv/extended.h"
#include "formconv/memorystreams.h"
#include "formconv/objectstream.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace qb::formconv {
namespace {

using testkit::binaryToText;
using testkit::crlf;
using testkit::formFile;
using testkit::Outcome;
using testkit::resourceToText;
using testkit::StreamBuilder;

const std::string kInvalidFormat = "Format de flux incorrect";
const std::string kReadError = "Erreur de lecture du flux";

// A root object "F: TForm" holding one property P whose value is `value` (tag and payload).
std::string streamWithValue(std::string_view value) {
    StreamBuilder b;
    b.signature().object("TForm", "F").property("P").raw(value).end().end();
    return b.bytes();
}

// The text after "P = " up to the line end that closes the property.
std::string valueText(std::string_view value) {
    const Outcome outcome = binaryToText(streamWithValue(value));
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    const std::string head = "object F: TForm\r\n  P = ";
    const std::string tail = "\r\nend\r\n";
    const std::string& text = outcome.output;
    if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        ADD_FAILURE() << "unexpected text: " << text;
        return {};
    }
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

Extended80 exactInteger(std::uint64_t value) {
    const int shift = std::countl_zero(value);
    return {value << shift, static_cast<std::uint16_t>(16383 + 63 - shift)};
}

std::string hexOf(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::string patternBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    }
    return bytes;
}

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
    const std::string bytes = "leading" + formFile("TFORM", stream) + "\xFF\x0A\x00MORE";
    MemoryInputStream in(bytes);
    in.seek(7);
    MemoryOutputStream out;
    FormResourceToText(in, out);
    EXPECT_EQ(out.bytes(), crlf({"object A: TForm", "end"}));
}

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
    b.end();
    b.object("TNotebook", "Wizard").property("Align").ident("alBottom").end();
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
    const auto parsed = [](const char* text) { return *textToExtended(text); };
    struct Case {
        Extended80 value;
        std::string text;
    };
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
    ASSERT_GT(whole.output.size(), 2 * 4096u);
    bool sawLongPrefix = false;
    for (std::size_t cut = 4; cut < stream.size(); ++cut) {
        const Outcome outcome = binaryToText(std::string_view(stream).substr(0, cut));
        ASSERT_EQ(outcome.error, kReadError) << "cut at " << cut;
        ASSERT_EQ(whole.output.compare(0, outcome.output.size(), outcome.output), 0)
            << "cut at " << cut;
        sawLongPrefix = sawLongPrefix || outcome.output.size() > 4096;
    }
    EXPECT_TRUE(sawLongPrefix);
}

// Takes `capacity` bytes, then no more.
class FullAfter final : public OutputStream {
public:
    explicit FullAfter(std::size_t capacity) : capacity_(capacity) {}
    std::size_t write(const void* data, std::size_t size) override {
        const std::size_t taken = std::min(size, capacity_ - bytes_.size());
        bytes_.append(static_cast<const char*>(data), taken);
        return taken;
    }
    std::uint64_t position() const override { return bytes_.size(); }
    bool overwrite(std::uint64_t, const void*, std::size_t) override { return false; }
    std::string bytes_;

private:
    std::size_t capacity_;
};

TEST(FormBinaryToText, AnOutputThatTakesFewerBytesFailsWithAWriteError) {
    const std::string stream = largeStream();
    const std::string text = binaryToText(stream).output;
    for (const std::size_t capacity : {0u, 100u, 4096u, 9000u}) {
        MemoryInputStream in(stream);
        FullAfter out(capacity);
        try {
            FormBinaryToText(in, out);
            ADD_FAILURE() << "no error with capacity " << capacity;
        } catch (const qb::EWriteError& error) {
            EXPECT_STREQ(error.what(), "Erreur d'écriture dans le flux");
        }
        EXPECT_EQ(out.bytes_, text.substr(0, capacity));
    }
}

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

TEST(FormBinaryToText, RefusesNestingDeeperThanAnyFormHas) {
    EXPECT_TRUE(binaryToText(nestedObjects(kMaxNesting)).ok());
    EXPECT_EQ(binaryToText(nestedObjects(kMaxNesting + 1)).error, kInvalidFormat);
    // The root object counts as one level.
    EXPECT_TRUE(binaryToText(nestedLists(kMaxNesting - 1)).ok());
    EXPECT_EQ(binaryToText(nestedLists(kMaxNesting)).error, kInvalidFormat);
    EXPECT_EQ(binaryToText(nestedLists(100000)).error, kInvalidFormat);
}

} // namespace
} // namespace qb::formconv
