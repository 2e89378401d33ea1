// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"

#include "formconv/bufferedio.h"
#include "formconv/extended.h"
#include "formconv/memorystreams.h"
#include "formconv/objectstream.h"
#include "formconv/texttobinary.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

namespace qb::formconv {
namespace {

using qb::testing::crlf;
using qb::testing::formFile;
using qb::testing::Outcome;
using qb::testing::StreamBuilder;
using qb::testing::textToBinary;
using qb::testing::textToResource;

// The bytes written for `value` as the one property P of an object of class A.
std::string valueBytes(std::string_view value) {
    const Outcome outcome = textToBinary("object A\r\n  P = " + std::string(value) + "\r\nend\r\n");
    EXPECT_TRUE(outcome.ok()) << value << ": " << outcome.error;
    // Nine bytes: the signature, the class name A with its length, an empty object name, and the
    // property name P with its length. The literal is split because \x01A would be read as the
    // single character \x1A, and the length is given because the zero byte would otherwise end the
    // string.
    const std::string head("TPF0\x01"
                           "A\x00\x01P",
                           9);
    // One zero ends the properties, the other the child objects.
    const std::string tail("\x00\x00", 2);
    const std::string& bytes = outcome.output;
    // The size is checked first: on shorter output, such as that of a failed conversion, the
    // subtraction for the tail would wrap around.
    if (bytes.size() < head.size() + tail.size() || bytes.compare(0, head.size(), head) != 0 ||
        bytes.compare(bytes.size() - tail.size(), tail.size(), tail) != 0) {
        ADD_FAILURE() << value << ": unexpected bytes " << ::testing::PrintToString(bytes);
        return {};
    }
    return bytes.substr(head.size(), bytes.size() - head.size() - tail.size());
}

std::string valueError(std::string_view value) {
    return textToBinary("object A\r\n  P = " + std::string(value) + "\r\nend\r\n").error;
}

TEST(FormTextToBinary, WritesObjectsWithTheirNames) {
    const std::string text = crlf({
        "OBJECT Form1: TForm1",
        "  Caption = 'Essai'",
        "  Font.Name = 'Arial'",
        "  object TPage",
        "  END",
        "  Object Wizard : TNotebook",
        "    Items . Strings = ()",
        "  eNd",
        "END",
    });
    // The builder takes the class name before the object's name, the reverse of the text. TPage
    // has no name of its own, and the blanks around the dot in Items . Strings do not reach the
    // stream.
    StreamBuilder expected;
    expected.signature().object("TForm1", "Form1");
    expected.property("Caption").string("Essai").property("Font.Name").string("Arial").end();
    expected.object("TPage").end().end();
    expected.object("TNotebook", "Wizard").property("Items.Strings").list().end().end().end();
    expected.end();
    const Outcome outcome = textToBinary(text);
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output, expected.bytes());
}

TEST(FormTextToBinary, CutsNamesTo63BytesAndPropertyPathsAndDottedValuesTo255) {
    const std::string name(70, 'n');
    std::string path = "a";
    // The loop stops at 301 characters, 1 + 60 * 5. A cut at 255 keeps "a", 50 whole parts and
    // ".par", so it falls inside a part and not at a dot.
    while (path.size() < 300) {
        path += ".part";
    }
    const Outcome outcome = textToBinary("object " + name + ": T" + name + "\r\n" + path +
                                         " = 1\r\nP = " + path + "\r\nend");
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    StreamBuilder expected;
    // The leading T counts among the 63 bytes of the class name, which leaves 62 of the n's.
    expected.signature().object("T" + name.substr(0, 62), name.substr(0, 63));
    expected.property(path.substr(0, 255)).int8(1);
    expected.property("P").ident(path.substr(0, 255)).end().end();
    EXPECT_EQ(outcome.output, expected.bytes());
}

TEST(FormTextToBinary, WritesEachKindOfValue) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // An integer goes into the narrowest signed width that holds it, so 127 takes 8 bits and 128
    // takes 16. Hexadecimal is read as a 32-bit pattern first: $FFFFFFFF is -1 and fits 8 bits,
    // while $FF is 255 and needs 16. Words are keywords in their exact spelling alone, so TRUE
    // stays an identifier. A # without digits stands for a zero byte, and a code above 255, such
    // as #256, makes the string wide.
    const Case cases[] = {
        {"0", StreamBuilder().int8(0).bytes()},
        {"127", StreamBuilder().int8(127).bytes()},
        {"-128", StreamBuilder().int8(-128).bytes()},
        {"128", StreamBuilder().int16(128).bytes()},
        {"-129", StreamBuilder().int16(-129).bytes()},
        {"32767", StreamBuilder().int16(32767).bytes()},
        {"-32769", StreamBuilder().int32(-32769).bytes()},
        {"32768", StreamBuilder().int32(32768).bytes()},
        {"2147483647", StreamBuilder().int32(2147483647).bytes()},
        {"-2147483648", StreamBuilder().int32(-2147483647 - 1).bytes()},
        {"007", StreamBuilder().int8(7).bytes()},
        {"$FF", StreamBuilder().int16(255).bytes()},
        {"$ff", StreamBuilder().int16(255).bytes()},
        {"$FFFFFFFF", StreamBuilder().int8(-1).bytes()},
        {"$80000000", StreamBuilder().int32(-2147483647 - 1).bytes()},
        {"$000000010", StreamBuilder().int8(16).bytes()},
        {"False", StreamBuilder().boolean(false).bytes()},
        {"True", StreamBuilder().boolean(true).bytes()},
        {"false", StreamBuilder().ident("false").bytes()},
        {"TRUE", StreamBuilder().ident("TRUE").bytes()},
        {"alClient", StreamBuilder().ident("alClient").bytes()},
        {"end", StreamBuilder().ident("end").bytes()},
        {"INF", StreamBuilder().ident("INF").bytes()},
        {"NAN", StreamBuilder().ident("NAN").bytes()},
        {"''", StreamBuilder().string("").bytes()},
        {"'It''s'", StreamBuilder().string("It's").bytes()},
        {"''''", StreamBuilder().string("'").bytes()},
        {"'one'#13#10'two'", StreamBuilder().string("one\r\ntwo").bytes()},
        {"#65#66", StreamBuilder().string("AB").bytes()},
        {"#321", StreamBuilder().wideString(u"\u0141").bytes()},
        {"#256", StreamBuilder().wideString(u"\u0100").bytes()},
        {"#", StreamBuilder().string(std::string(1, '\0')).bytes()},
        {"'a'#7'b'", StreamBuilder()
                         .string("a\x07"
                                 "b")
                         .bytes()},
        {"'caf\xE9'", StreamBuilder().string("caf\xE9").bytes()},
        {"'" + std::string(300, 'x') + "'",
         StreamBuilder().longString(std::string(300, 'x')).bytes()},
        {"[fsBold, fsItalic]", StreamBuilder().set({"fsBold", "fsItalic"}).bytes()},
        {"[ fsBold ,fsItalic ]", StreamBuilder().set({"fsBold", "fsItalic"}).bytes()},
        {"[]", StreamBuilder().set({}).bytes()},
        {"( )", StreamBuilder().list().end().bytes()},
        {"(1 (end 'x') [])", StreamBuilder()
                                 .list()
                                 .int8(1)
                                 .list()
                                 .ident("end")
                                 .string("x")
                                 .end()
                                 .set({})
                                 .end()
                                 .bytes()},
        {"{}", StreamBuilder().binary("").bytes()},
        {"{ }", StreamBuilder().binary("").bytes()},
        {"{0A 0B}", StreamBuilder().binary("\x0A\x0B").bytes()},
        {"{0A0B}", StreamBuilder().binary("\x0A\x0B").bytes()},
        {"{\r\n  0a0B\r\n  ff\r\n}", StreamBuilder().binary("\x0A\x0B\xFF").bytes()},
        {"1.5", StreamBuilder().extended({0xC000000000000000ULL, 0x3FFF}).bytes()},
        {"-2.5E-3", StreamBuilder().extended(*textToExtended("-0.0025")).bytes()},
        {"1E15", StreamBuilder().extended(*textToExtended("1000000000000000")).bytes()},
    };
    // The row for 1.5 pins the bits of an extended float. The other two float rows take theirs
    // from textToExtended on another spelling, so they check that both spellings mean the same
    // number.
    for (const Case& c : cases) {
        EXPECT_EQ(valueBytes(c.text), c.bytes) << c.text;
    }
}

TEST(FormTextToBinary, ReportsEachFaultWithItsLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "OBJECT attendu à la ligne 1"},
        {"\r\n\r\n\r\n", "OBJECT attendu à la ligne 4"},
        {"objet TForm\r\nend", "OBJECT attendu à la ligne 1"},
        {"object A\r\n  object B\r\n  end\r\n  C = 1\r\nend", "OBJECT attendu à la ligne 4"},
        {"object 123", "Identificateur attendu à la ligne 1"},
        {"object A:\r\n  5", "Identificateur attendu à la ligne 2"},
        {"object A\r\n", "Identificateur attendu à la ligne 2"},
        {"object A\r\n  Font. = 1\r\nend", "Identificateur attendu à la ligne 2"},
        {"object A\r\n  Left 5\r\nend", "'=' attendu à la ligne 2"},
        {"object A\r\n  Left\r\n  Top = 5\r\nend", "'=' attendu à la ligne 3"},
        {"object A\r\n  P = [fsBold,]\r\nend", "Identificateur attendu à la ligne 2"},
        {"object A\r\n  P = [fsBold fsItalic]\r\nend", "',' attendu à la ligne 2"},
        {"object A\r\n  P = [\r\n\r\n  ", "Identificateur attendu à la ligne 4"},
        {"object A\r\n  P = 'abc\r\n'\r\nend", "Constante chaîne incorrecte à la ligne 2"},
        {"object A\r\n  P = 'abc\rdef'\r\nend", "Constante chaîne incorrecte à la ligne 2"},
        {"object A\r\n  P = 'abc", "Constante chaîne incorrecte à la ligne 2"},
        {"object A\r\n  P = )\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P =", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = (1 2", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = {0A0}\r\nend", "Valeur binaire incorrecte à la ligne 2"},
        {"object A\r\n  P = {0G}\r\nend", "Valeur binaire incorrecte à la ligne 2"},
        {"object A\r\n  P = {\r\n  00\r\n  ", "Valeur binaire incorrecte à la ligne 4"},
        // A zero byte ends the text wherever it stands.
        {std::string("object A\0\r\nend", 14), "Identificateur attendu à la ligne 1"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = textToBinary(c.text);
        EXPECT_EQ(outcome.error, c.error) << ::testing::PrintToString(c.text);
    }
}

TEST(FormTextToBinary, NumbersThatDoNotReadNameTheTokenWithoutALine) {
    struct Case {
        std::string value;
        std::string error;
    };
    // The characters of the token choose the message: digits with a leading minus or $ are taken
    // as an integer, while a dot, an exponent or a minus further in makes it a float. The first
    // two rows lie one step outside the 64-bit range. $100000000 needs more than 32 bits, whereas
    // nine digits with leading zeros, as in $000000010, are accepted elsewhere.
    const Case cases[] = {
        {"9223372036854775808", "'9223372036854775808' n'est pas une valeur entière correcte"},
        {"-9223372036854775809", "'-9223372036854775809' n'est pas une valeur entière correcte"},
        {"-", "'-' n'est pas une valeur entière correcte"},
        {"$", "'$' n'est pas une valeur entière correcte"},
        {"$100000000", "'$100000000' n'est pas une valeur entière correcte"},
        {"1-2", "'1-2' n'est pas une valeur flottante correcte"},
        {"1.2.3", "'1.2.3' n'est pas une valeur flottante correcte"},
        {"-.5", "'-.5' n'est pas une valeur flottante correcte"},
        {"1E5000", "'1E5000' n'est pas une valeur flottante correcte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueError(c.value), c.error) << c.value;
    }
}

// A form text holds one form. After the root object's end come blanks and line ends up to the
// text's end or to a Ctrl-Z, which ends a text file, so nothing after it is read; anything else
// is refused at its line rather than lost, whichever way the lines before went, and whether
// the text is held in memory or read in pieces.
TEST(FormTextToBinary, TakesOnlyBlanksAfterTheRootObjectUpToACtrlZ) {
    struct Case {
        std::string tail;  // after the root's "end", on line 3
        std::string error; // none when the tail is taken
    };
    std::string manyLines;
    for (int i = 0; i < 3000; ++i) {
        manyLines += "  \t\r\n";
    }
    const Case cases[] = {
        {"", ""},
        {"\r\n", ""},
        {" \t\r\n\r\n\t  \n\r", ""},
        {"\x1A", ""},
        {"\r\n\x1A", ""},
        {"\r\n\x1A"
         "object B\r\n  'unterminated \x01",
         ""},
        {std::string("\r\n\x1A\x1A\0 end", 9), ""},
        // A line of blanks longer than the scanner's buffer: the line of the "end" must
        // fit, the lines after it are not bound.
        {"\r\n" + std::string(5000, ' ') + "\r\n", ""},
        {"\r\n" + std::string(5000, ' '), ""},
        {manyLines, ""},
        // After a Ctrl-Z, even a line longer than the scanner's buffer is not read.
        {"\r\n\x1A" + std::string(9000, 'y'), ""},
        {"\r\nobject B\r\nend\r\n", "Format de flux incorrect à la ligne 4"},
        {"\r\n  inherited B\r\n  end\r\n", "Format de flux incorrect à la ligne 4"},
        {"\r\nobject B\r\n  'unterminated \x01", "Format de flux incorrect à la ligne 4"},
        {"\r\n  Stray = 1\r\n", "Format de flux incorrect à la ligne 4"},
        // "end" closes the object wherever it stands, so what follows it on its line is after
        // the root.
        {" .x = 1\r\nend\r\n", "Format de flux incorrect à la ligne 3"},
        {".", "Format de flux incorrect à la ligne 3"},
        {";\r\n", "Format de flux incorrect à la ligne 3"},
        {"\r\n\r\n  end\r\n", "Format de flux incorrect à la ligne 5"},
        {std::string("\r\n\0", 3), "Format de flux incorrect à la ligne 4"},
        {"\r\n\x01", "Format de flux incorrect à la ligne 4"},
        {"\r\n\x0C", "Format de flux incorrect à la ligne 4"},
        {"\r\n\x0B", "Format de flux incorrect à la ligne 4"},
        {"\r\n\x7F", "Format de flux incorrect à la ligne 4"},
        {"\r\n\xA0", "Format de flux incorrect à la ligne 4"},
        {"\r\n\x1B", "Format de flux incorrect à la ligne 4"},
        {"\r\n" + std::string(5000, ' ') + "x", "Format de flux incorrect à la ligne 4"},
        {manyLines + "x\x1A", "Format de flux incorrect à la ligne 3003"},
    };
    // An accepted tail adds nothing to the stream, so one expected result serves for all such
    // rows.
    const std::string root =
        StreamBuilder().signature().object("A").property("P").int8(1).end().end().bytes();
    // One blank after the '=' lets the line be read the short way, two send it through the general
    // steps. The check of the tail has to work after either.
    for (const std::string_view equals : {" = ", " =  "}) {
        const std::string body = "object A\r\n  P" + std::string(equals) + "1\r\nend";
        for (const Case& c : cases) {
            const std::string text = body + c.tail;
            const Outcome inPlace = textToBinary(text);
            EXPECT_EQ(inPlace.error, c.error) << ::testing::PrintToString(text);
            if (c.error.empty()) {
                EXPECT_EQ(inPlace.output, root) << ::testing::PrintToString(text);
            }
            const Outcome streamed = qb::testing::textToBinaryInTrickles(text);
            EXPECT_EQ(streamed.error, c.error) << ::testing::PrintToString(text);
            // This holds for refused texts too: what was written before the fault must not depend
            // on how the text was handed over.
            EXPECT_EQ(streamed.output, inPlace.output) << ::testing::PrintToString(text);
        }
    }
    // The resource conversion refuses a second object as well and leaves its output empty.
    EXPECT_EQ(textToResource("object A\r\nend\r\nobject B\r\nend\r\n").output, "");
}

// A text of many short lines, far longer than the scanner's buffer, with a long line of
// every kind of token placed after `padding` extra spaces, so that the buffer's edge falls
// inside each token in turn.
std::string textAcrossTheBuffer(std::size_t padding) {
    std::string text = "object Form1: TForm1\r\n";
    text += std::string(padding, ' ') + "\r\n";
    for (int i = 0; i < 150; ++i) {
        text += "  Caption" + std::to_string(i) + " = 'line " + std::to_string(i) + "'\r\n";
    }
    const std::string tokens = "'It''s'#13#10'x' [fsBold, fsItalic] -12345 $7FFF 1.25E-3 "
                               "Identifier_1 {0A0B0C0D0E0F} ";
    // The token run is 85 bytes long and appears twice, which with the name and brackets makes
    // lines of 184 or 185 bytes.
    for (int i = 0; i < 40; ++i) {
        text += "  Line" + std::to_string(i) + " = (" + tokens + tokens + ")\r\n";
    }
    text += "  Data = {\r\n";
    for (int i = 0; i < 20; ++i) {
        text += "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n";
    }
    text += "  }\r\nend\r\n";
    return text;
}

TEST(FormTextToBinary, TokensReadTheSameWhereverTheBufferEnds) {
    const Outcome reference = textToBinary(textAcrossTheBuffer(0));
    ASSERT_TRUE(reference.ok()) << reference.error;
    // A text that fitted the buffer would have no edge inside it, and the loop below would prove
    // nothing.
    ASSERT_GT(textAcrossTheBuffer(0).size(), 3 * 4096u);
    // The shifts go up to 399 bytes, more than twice the length of a token line, so each byte of
    // such a line gets its turn at the edge. The padding is not part of the stream, hence the one
    // reference for all of them.
    for (std::size_t padding = 1; padding < 400; ++padding) {
        const Outcome outcome = textToBinary(textAcrossTheBuffer(padding));
        ASSERT_TRUE(outcome.ok()) << "padding " << padding << ": " << outcome.error;
        ASSERT_EQ(outcome.output, reference.output) << "padding " << padding;
        // A file hands the text out in pieces of any size: the same slices all the same.
        const Outcome streamed = qb::testing::textToBinaryInTrickles(textAcrossTheBuffer(padding));
        ASSERT_EQ(streamed.error, outcome.error) << "padding " << padding;
        ASSERT_EQ(streamed.output, outcome.output) << "padding " << padding;
    }
}

// A line spelled "Name = value", the most common, is read without the general steps, and so
// are the plain lines after it; any other spacing goes the general way. Both must give the
// same stream or the same fault, for values and names at the edges of what the short way
// takes, as a form's first property or after a plain one, and wherever the buffer's edge falls.
TEST(FormTextToBinary, APlainlySpacedValueReadsAsAnyOtherSpacing) {
    // No result is written down for these values, since many of them are faults: a lone minus, an
    // unclosed string, a 20-digit number past 64 bits. The test demands that both spacings agree,
    // whatever the outcome. When the short way learns to take a new shape of value, that shape and
    // its near misses belong in this list.
    const std::string values[] = {
        "0",
        "-5",
        "-",
        "-x",
        "007",
        std::string(300, '0') + "5",
        "12345678901234567890",
        "-9223372036854775808",
        "5s",
        "5c",
        "5d",
        "5.5",
        "5E3",
        "5x",
        "123abc = 4",
        "$FF",
        "False",
        "false",
        "True",
        "nil",
        "Nil",
        "end",
        "object",
        "Ident_9",
        std::string(300, 'n'),
        "A.B",
        "A.B.C_1",
        "A.",
        "A.5",
        "A.B .C",
        "False.B",
        "A." + std::string(260, 'n'),
        "A .B",
        "A\r\n    .B",
        "A\r\n\r\n  . B",
        "A\r\n  B = 1",
        "'x'",
        "''",
        "'It''s'#13#10'x'",
        "'Libell'#233' de l'#39#233'l'#233'ment'",
        "#8364' d'#8217#233",
        "'a'#128'b'",
        "#65536",
        "#",
        "'abc",
        "'abc'#",
        "'x' + 'y'",
        "'x'\r\n    + 'y'",
        "'x' y",
        "'" + std::string(300, 'x') + "'",
        "'" + std::string(63, 'x') + "'#8364",
        "'" + std::string(64, 'x') + "'#8364",
        "'" + std::string(70, 'x') + "'#8364#129",
        "[]",
    };
    // Words that open an object, an item or an end can also be property names or the first part of
    // a path, and what follows decides. The short way has to leave such a name alone or come to
    // the same decision, also when the dot stands on the next line.
    const std::string names[] = {"P",
                                 "Font.Name",
                                 "Font.",
                                 "Font.5",
                                 "Font .Name",
                                 "Font. Name",
                                 "A." + std::string(260, 'n'),
                                 std::string(300, 'n'),
                                 "item",
                                 "inherited",
                                 "Inline",
                                 "inherited .x",
                                 "inline  .x",
                                 "Inline\r\n    .Width",
                                 "End",
                                 "OBJECT"};
    const auto text = [](std::string_view lead, std::string_view name, std::string_view equals,
                         std::string_view value) {
        // The line for Z shows that reading goes on at the right place: a value taken one
        // character too short or too long would spoil it.
        return "object A\r\n" + std::string(lead) + "  " + std::string(name) + std::string(equals) +
               std::string(value) + "\r\n  Z = 'z'\r\nend\r\n";
    };
    // With an empty lead the property is the object's first, reached straight from the header.
    // With the other lead it follows plain lines, from which the short way runs on.
    for (const std::string_view lead : {"", "  Q = 1\r\n  R = 'r'\r\n"}) {
        for (const std::string& value : values) {
            const Outcome plain = textToBinary(text(lead, "P", " = ", value));
            const Outcome spaced = textToBinary(text(lead, "P", " =  ", value));
            EXPECT_EQ(plain.output, spaced.output) << lead << value;
            EXPECT_EQ(plain.error, spaced.error) << lead << value;
        }
        for (const std::string& name : names) {
            const Outcome plain = textToBinary(text(lead, name, " = ", "'v'"));
            const Outcome spaced = textToBinary(text(lead, name, " =  ", "'v'"));
            EXPECT_EQ(plain.output, spaced.output) << lead << name;
            EXPECT_EQ(plain.error, spaced.error) << lead << name;
        }
    }
    const auto lines = [](std::size_t padding, std::string_view equals) {
        std::string form = "object A\r\n" + std::string(padding, ' ') + "\r\n";
        for (int i = 0; i < 400; ++i) {
            const std::string n = std::to_string(i);
            // Identifiers and negative numbers alternate. With three-digit numbers such a pair
            // takes 18 + 15 = 33 bytes in the plain spacing, so the 40 paddings tried below move
            // the buffer's edge across a whole pair.
            form += "  P" + n + std::string(equals) + "Name" + n + "\r\n  Q" + n +
                    std::string(equals) + "-" + n + "\r\n";
        }
        return form + "end\r\n";
    };
    // The reference is spelled with two blanks and thus read the general way. The loop compares
    // the short way with it at each padding, 0 included.
    const Outcome reference = textToBinary(lines(0, " =  "));
    ASSERT_TRUE(reference.ok()) << reference.error;
    for (std::size_t padding = 0; padding < 40; ++padding) {
        EXPECT_EQ(textToBinary(lines(padding, " = ")).output, reference.output) << padding;
    }
}

// Plain lines run on from one collection item into the next: whatever stands between two
// items, the stream or the fault is the one the general way gives (`Name =  v` takes it),
// wherever the buffer's edge falls.
TEST(FormTextToBinary, PlainItemsReadAsAnyOtherItems) {
    // Each entry takes the place of the plain "end, item" between two items. Some are well formed,
    // such as an order, an empty item, or a collection that closes while another opens; some are
    // faults, such as itemx or a semicolon. The indentation matters, as it keeps the lines in the
    // shape that the short way accepts.
    const std::string betweens[] = {
        "end\r\n    item\r\n",
        "END\r\n    Item\r\n",
        "end item ",
        "end\r\n    item [3]\r\n",
        "end\r\n    item\r\n    end\r\n    item\r\n",
        "end\r\n    item\r\n    end>\r\n  Z = 1\r\n  C = <\r\n    item\r\n",
        "end\r\n    itemx\r\n",
        "end\r\n    foo\r\n",
        "end\r\n    item\r\n      object B\r\n      end\r\n",
        "end\r\n    item\r\n      5 = 1\r\n",
        "end\r\n    item\r\n      'x'\r\n",
        "end\r\n    item\r\n      inherited = 1\r\n",
        // One text, written on two lines.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "end\r\n    item\r\n      Sub = <\r\n        item\r\n          S = 1\r\n        end\r\n"
        "        item\r\n          S = 2\r\n        end>\r\n",
        "end;\r\n    item\r\n",
        "end\r\n    item\r\n      Q = 1\r\n    end\r\n    item\r\n",
    };
    const auto text = [](std::string_view between, std::string_view equals, std::size_t padding) {
        std::string form =
            "object A\r\n" + std::string(padding, ' ') + "\r\n  C = <\r\n    item\r\n";
        for (int i = 0; i < 60; ++i) {
            const std::string n = std::to_string(i);
            // Separators alternate: after even items the plain one, after odd items the one under
            // test. The shape is therefore met in the middle of a plain run, and if it is valid
            // the run has to resume after it. The last item, 59, is odd, so the tested shape also
            // stands right before the closing end>.
            form += "      P" + n + std::string(equals) + "'v" + n + "'\r\n      Q" +
                    std::string(equals) + n + "\r\n    " +
                    std::string(i % 2 == 0 ? "end\r\n    item\r\n" : between);
        }
        return form + "    end>\r\nend\r\n";
    };
    for (const std::string& between : betweens) {
        for (std::size_t padding = 0; padding < 40; padding += 3) {
            const Outcome plain = textToBinary(text(between, " = ", padding));
            const Outcome spaced = textToBinary(text(between, " =  ", padding));
            EXPECT_EQ(plain.output, spaced.output) << between << padding;
            EXPECT_EQ(plain.error, spaced.error) << between << padding;
        }
    }
    // The items as the general way reads them, for the first of the shapes.
    EXPECT_TRUE(textToBinary(text(betweens[0], " = ", 0)).ok());
}

// An object's header read in one step gives the stream or the fault the general way gives
// (a second blank after the keyword takes it), for objects at the root and inside others.
TEST(FormTextToBinary, PlainObjectHeadersReadAsAnyOtherHeaders) {
    // The positions cover negative and hexadecimal numbers, numbers of 9, 10 and 11 digits, the
    // last of them past 32 bits, and forms that are no integer, such as 1.5 and 2s. The long names
    // exceed the 63 bytes that are kept, and one of 300 letters is cut much further.
    const std::string headers[] = {
        "A: B",
        "B",
        "A: B [3]",
        "A: B [-2]",
        "A: B [0]",
        "A: B [123456789]",
        "A: B [1234567890]",
        "A: B [99999999999]",
        "A: B [$10]",
        "A: B [1.5]",
        "A: B [2s]",
        "A: B [1 ]",
        "A: B []",
        "A: B\r\n  [2]",
        "A: B [4]\r\n  [5]",
        "A : B",
        "A:B",
        "A: B: C",
        "A: B.C",
        "A: B = 1",
        "A:",
        "A: 5",
        "5",
        "A: B [2]x",
        "A: B [2]end",
        std::string(70, 'n') + ": " + std::string(64, 'c') + " [1]",
        std::string(300, 'n') + ": B",
        "A: " + std::string(300, 'c'),
    };
    for (const std::string_view keyword : {"object", "inherited", "INLINE"}) {
        for (const std::string& header : headers) {
            const auto text = [&](std::string_view blank) {
                // The same header serves for the root and for two children. The first child
                // follows a property and the second follows another child's end, which are
                // different places for the reader to meet a header. A faulty header stops at the
                // root already, so the children count for the valid ones.
                const std::string child = std::string(keyword) + std::string(blank) + header;
                return std::string(keyword) + std::string(blank) + header + "\r\n  P = 1\r\n  " +
                       child + "\r\n    Q = 2\r\n  end\r\n  " + child + "\r\n  end\r\nend\r\n";
            };
            const Outcome plain = textToBinary(text(" "));
            const Outcome spaced = textToBinary(text("  "));
            EXPECT_EQ(plain.output, spaced.output) << keyword << header;
            EXPECT_EQ(plain.error, spaced.error) << keyword << header;
        }
    }
}

TEST(FormTextToBinary, ALineMustFitTheBuffer) {
    const auto textWithLine = [](std::size_t lineLength) {
        // "  P = '" + x... + "'" + CR LF is lineLength bytes.
        return "object A\r\n  P = '" + std::string(lineLength - 10, 'x') + "'\r\n" +
               std::string(100, ' ') + "\r\n  Q = 1\r\nend\r\n";
    };
    // The line end counts towards the length: 4096 bytes with CR and LF still fit, one more does
    // not.
    EXPECT_TRUE(textToBinary(textWithLine(4096)).ok());
    EXPECT_EQ(textToBinary(textWithLine(4097)).error, "Ligne trop longue à la ligne 2");
    EXPECT_EQ(textToBinary("object A\r\n  P = " + std::string(5000, '1') + "\r\nend\r\n").error,
              "Ligne trop longue à la ligne 2");
    // Past lines of every length, so that the long one starts at each place of a slice: the
    // same fault at the same line, after the same output, whether the text is held in memory
    // or read from a file in pieces; blanks running across slices count their lines either way.
    for (std::size_t lead = 0; lead < 120; ++lead) {
        std::string text = "object A\r\n";
        for (int i = 0; i < 300; ++i) {
            // Up to 12 sevens before the final 1 vary the length of these lines, so that the long
            // line's place relative to the slices changes from one lead to the next.
            text += "  P" + std::to_string(i) + " = " + std::string(lead % 13, '7') + "1\r\n";
        }
        text += std::string(lead * 37, ' ') + "\r\n\r\n" + std::string(lead * 41, ' ');
        // With the blanks before it, this line has 4010 + 42 * lead bytes: 4094 for lead 2, 4136
        // for lead 3. The loop thus passes from lines within the 4096 bytes to lines beyond them.
        // No outcome is fixed here, just that both ways of reading agree.
        text += "  Q = '" + std::string(4000 + lead, 'x') + "'\r\nend\r\n";
        const Outcome inPlace = textToBinary(text);
        const Outcome streamed = qb::testing::textToBinaryInTrickles(text);
        EXPECT_EQ(streamed.error, inPlace.error) << lead;
        EXPECT_EQ(streamed.output, inPlace.output) << lead;
    }
    // A text shorter than the buffer is read whole, however long its lines.
    EXPECT_TRUE(textToBinary("object A P = " + std::string(4000, '1') + "2 end")
                    .error.find("valeur entière") != std::string::npos);
}

TEST(FormTextToBinary, RefusesNestingDeeperThanAnyFormHas) {
    const auto nestedLists = [](int depth) {
        return "object A P = " + std::string(static_cast<std::size_t>(depth), '(') +
               std::string(static_cast<std::size_t>(depth), ')') + " end";
    };
    // The root object takes one level of the bound, which leaves kMaxNesting - 1 for lists.
    EXPECT_TRUE(textToBinary(nestedLists(kMaxNesting - 1)).ok());
    EXPECT_EQ(textToBinary(nestedLists(kMaxNesting)).error,
              "Format de flux incorrect à la ligne 1");
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) {
        deepObjects += "object A\n";
    }
    // There is one object to a line and none is closed, so the line in the message shows how deep
    // the reader went. It gives up there instead of descending through all 100000, which would
    // cost a level of nesting each.
    EXPECT_EQ(textToBinary(deepObjects).error, "Format de flux incorrect à la ligne 257");
}

TEST(FormTextToBinary, StreamsLongBinaryValuesAndFillsInTheirLength) {
    std::string data;
    std::string hex;
    for (int i = 0; i < 20000; ++i) {
        // As 7 is odd, i * 7 runs through all 256 byte values before it repeats, so each value
        // turns up many times in the data.
        const auto byte = static_cast<unsigned char>((i * 7) & 0xFF);
        data += static_cast<char>(byte);
        hex += "0123456789ABCDEF"[byte >> 4];
        hex += "0123456789ABCDEF"[byte & 15];
        if (i % 32 == 31) {
            // The break comes after 32 bytes, or 64 digits, to keep the lines well within the
            // scanner's limit.
            hex += "\r\n    ";
        }
    }
    const Outcome outcome = textToBinary("object A\r\n  P = {\r\n    " + hex + "}\r\nend\r\n");
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    // The length goes before the data in the stream but is not known until the closing brace, so
    // it has to be filled in afterwards. A wrong one would show here, because the builder knows
    // the size from the start.
    EXPECT_EQ(
        outcome.output,
        StreamBuilder().signature().object("A").property("P").binary(data).end().end().bytes());
}

TEST(FormTextToBinary, DecodesHexDigitsOfEitherCaseAndRefusesEverythingElse) {
    const std::uint64_t seed = qb::testing::testSeed();
    std::mt19937_64 random(seed);
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        std::string hex;
        // Lengths run from 0 to 119, which includes the empty value.
        const std::size_t length = random() % 120;
        for (std::size_t k = 0; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(random());
            bytes += static_cast<char>(byte);
            for (const int nibble : {byte >> 4, byte & 15}) {
                // Each digit draws its case by itself, so the two halves of one byte can differ,
                // as in 0a0B.
                const char* digits = random() % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
                hex += digits[nibble];
            }
            // Blanks and line breaks are put in after whole bytes, never between the two digits of
            // one.
            if (random() % 7 == 0) {
                hex += random() % 2 ? " " : "\r\n    ";
            }
        }
        EXPECT_EQ(valueBytes("{" + hex + "}"), StreamBuilder().binary(bytes).bytes())
            << "QUILLBOX_SEED=" << seed << ": " << hex;
    }
    // Bytes next to the digits: the letters after F, the characters on either side of the
    // digit and letter ranges, bytes whose lower-case bit would turn them into digits, and
    // bytes with the top bit set.
    const std::string valid = "0123456789abcdefABCDEF0123456789";
    for (const char bad : {'G', 'g', '@', '`', '/', ':', 'x', '\x10', '\x19', '\x7F', '\x80',
                           '\xB0', '\xC1', '\xE6'}) {
        // The character is tried in each place, as the first and as the second half of a byte and
        // along the whole run, so that a decoder working on several digits at a time cannot miss
        // it in one of them.
        for (std::size_t at = 0; at < valid.size(); ++at) {
            std::string hex = valid;
            hex[at] = bad;
            EXPECT_EQ(valueError("{" + hex + "}"), "Valeur binaire incorrecte à la ligne 2")
                << int{static_cast<unsigned char>(bad)} << " at " << at;
        }
    }
}

// An output that accepts all data but can't go back. Writes report full success, so the failure
// can come from nothing but overwrite.
class NoOverwrite final : public OutputStream {
public:
    std::size_t write(const void*, std::size_t size) override { return size; }
    std::uint64_t position() const override { return 0; }
    // Refusal is told by the return value, not by an exception; it is the converter that must turn
    // it into an error.
    bool overwrite(std::uint64_t, const void*, std::size_t) override { return false; }
};

TEST(FormTextToBinary, AnOutputThatCannotFillInALengthIsAWriteError) {
    // More binary data than the output buffer holds, so that its length must be filled in on
    // the stream itself.
    std::string text = "object A\r\n  P = {\r\n";
    // Each line holds 64 digits, or 32 bytes, so the loop makes twice kOutputBufferSize. With less
    // data the length could still be changed inside the buffer, and overwrite would not be needed.
    for (int i = 0; i < 2 * static_cast<int>(kOutputBufferSize) / 32; ++i) {
        text += std::string(64, '0') + "\r\n";
    }
    text += "}\r\nend\r\n";
    MemoryInputStream in(text);
    NoOverwrite out;
    // The converter is called directly because the textToBinary helper leaves no way to pass an
    // output of one's own.
    EXPECT_THROW(FormTextToBinary(in, out), qb::EWriteError);
}

TEST(FormTextToResource, WrapsTheStreamInAFormFile) {
    const Outcome outcome = textToResource("object Form1: TForm_1x\r\n  Tag = 5\r\nend\r\n");
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    const std::string stream = StreamBuilder()
                                   .signature()
                                   .object("TForm_1x", "Form1")
                                   .property("Tag")
                                   .int8(5)
                                   .end()
                                   .end()
                                   .bytes();
    // The name in the form file's header is the root's class name in capitals, with its digits and
    // underscore unchanged; the stream inside keeps the original spelling.
    EXPECT_EQ(outcome.output, formFile("TFORM_1X", stream));
    EXPECT_EQ(textToResource("object TPage end").output,
              formFile("TPAGE", StreamBuilder().signature().object("TPage").end().end().bytes()));
}

TEST(FormTextToResource, WritesNothingWhenTheTextFails) {
    std::string text = "object Form1: TForm1\r\n";
    for (int i = 0; i < 500; ++i) {
        text += "  Caption" + std::to_string(i) + " = 'some text to fill the buffers'\r\n";
    }
    text += "  Broken = )\r\nend\r\n";
    const Outcome outcome = textToResource(text);
    EXPECT_EQ(outcome.error, "Valeur de propriété incorrecte à la ligne 502");
    EXPECT_EQ(outcome.output, "");
}

TEST(MemoryOutputStream, RefusesToGrowPastItsLimit) {
    MemoryOutputStream memory(10);
    EXPECT_EQ(memory.write("12345678", 8), 8u);
    try {
        // 8 + 3 is 11, one more than the limit. The write must throw and not return a smaller
        // count.
        memory.write("abc", 3);
        ADD_FAILURE() << "no error";
    } catch (const qb::EStreamError& error) {
        EXPECT_STREQ(error.what(), "Plus de mémoire lors de l'expansion du flux mémoire");
    }
}

TEST(FormTextToBinary, WritesEachLaterKindOfValue) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // The suffix picks the kind: s a single, c a currency, d a date. A currency is kept as a count
    // of ten-thousandths, so 12.5c is 125000 and -0.0005c is -5. Whether a string is short, long
    // or wide is decided after its pieces are joined: 200 + 55 characters make 255 and stay short,
    // 200 + 56 go long. In a wide string the quoted byte \x80 becomes U+20AC through Windows-1252,
    // while the code #129 is taken as the unit itself. Without a unit above 255 the bytes stay as
    // they are.
    const Case cases[] = {
        {"nil", StreamBuilder().nil().bytes()},
        // Only the exact spelling, like False and True.
        {"Nil", StreamBuilder().ident("Nil").bytes()},
        {"1.5s", StreamBuilder().single(0x3FC00000).bytes()},
        {"2s", StreamBuilder().single(0x40000000).bytes()},
        {"1.40129846432482E-45s", StreamBuilder().single(0x00000001).bytes()},
        {"3.40282346638529E38s", StreamBuilder().single(0x7F7FFFFF).bytes()},
        {"0c", StreamBuilder().currency(0).bytes()},
        {"1c", StreamBuilder().currency(10000).bytes()},
        {"12.5c", StreamBuilder().currency(125000).bytes()},
        {"-0.0005c", StreamBuilder().currency(-5).bytes()},
        {"1.2500c", StreamBuilder().currency(12500).bytes()},
        {"-922337203685477.5808c", StreamBuilder().currency(INT64_MIN).bytes()},
        {"922337203685477.5807c", StreamBuilder().currency(INT64_MAX).bytes()},
        {"39836.6614283102d",
         StreamBuilder().date(std::bit_cast<std::uint64_t>(39836.6614283102)).bytes()},
        {"0d", StreamBuilder().date(0).bytes()},
        {"-693593d", StreamBuilder().date(std::bit_cast<std::uint64_t>(-693593.0)).bytes()},
        {"2958465.99999999d",
         StreamBuilder().date(std::bit_cast<std::uint64_t>(2958465.99999999)).bytes()},
        // Later forms write floats with 18 decimals; they stay extended floats.
        {"65535.000000000000000000", StreamBuilder().extended(*textToExtended("65535")).bytes()},
        {"2147483648", StreamBuilder().int64(2147483648LL).bytes()},
        {"-2147483649", StreamBuilder().int64(-2147483649LL).bytes()},
        {"9223372036854775807", StreamBuilder().int64(INT64_MAX).bytes()},
        {"-9223372036854775808", StreamBuilder().int64(INT64_MIN).bytes()},
        // A string with a unit above 255 is wide; its quoted bytes are read as Windows-1252.
        {"'Copyright '#169' 2011'", StreamBuilder().string("Copyright \xA9 2011").bytes()},
        {"#8364", StreamBuilder().wideString(u"\u20AC").bytes()},
        {"#65535", StreamBuilder().wideString(u"\uFFFF").bytes()},
        // Character codes of every length, leading zeros too.
        {"#0065#7#65'x'#009#1234", StreamBuilder().wideString(u"A\u0007Ax\t\u04D2").bytes()},
        {"'a'#55357#56832", StreamBuilder().wideString(u"a\U0001F600").bytes()},
        {"'caf\xE9 \x80\x9C\x81'#8364#129",
         StreamBuilder().wideString(u"caf\u00E9 \u20AC\u0153\u0081\u20AC\u0081").bytes()},
        // Pieces joined by "+", on one line or across lines, make one string.
        {"'abc' + 'def'", StreamBuilder().string("abcdef").bytes()},
        {"\r\n    'abc' +\r\n    #39'd' +\r\n\r\n    ''", StreamBuilder().string("abc'd").bytes()},
        {"'" + std::string(200, 'x') + "' + '" + std::string(55, 'y') + "'",
         StreamBuilder().string(std::string(200, 'x') + std::string(55, 'y')).bytes()},
        {"'" + std::string(200, 'x') + "' + '" + std::string(56, 'y') + "'",
         StreamBuilder().longString(std::string(200, 'x') + std::string(56, 'y')).bytes()},
        {"'x' + #8364", StreamBuilder().wideString(u"x\u20AC").bytes()},
        {"('a' + 'b' 'c')", StreamBuilder().list().string("ab").string("c").end().bytes()},
        // A component of another module is one identifier holding the whole path.
        {"DataModule1.Table1", StreamBuilder().ident("DataModule1.Table1").bytes()},
        {"DataModule1 . Table1.Field", StreamBuilder().ident("DataModule1.Table1.Field").bytes()},
        {"nil.x", StreamBuilder().ident("nil.x").bytes()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueBytes(c.text), c.bytes) << c.text;
    }
}

TEST(FormTextToBinary, JoinsA10000CharacterStringFromItsPieces) {
    std::string all;
    std::string pieces;
    // The 10000 letters make 157 pieces, 156 of 64 characters and a last one of 16.
    for (int i = 0; i < 10000; ++i) {
        all += static_cast<char>('a' + i % 26);
    }
    std::u16string wide = u"\u20AC";
    for (std::size_t at = 0; at < all.size(); at += 64) {
        // The plus goes at the end of a line and is left out after the last piece; one without a
        // string after it would be a fault.
        pieces += "\r\n    '" + all.substr(at, 64) + "'" + (at + 64 < all.size() ? " +" : "");
    }
    EXPECT_EQ(valueBytes(pieces), StreamBuilder().longString(all).bytes());
    // A single unit above 255 at the front makes the whole string wide, all 10000 letters of the
    // later pieces included. They are plain ASCII, so copying each into a wider unit gives the
    // expected text.
    EXPECT_EQ(valueBytes("#8364 +" + pieces),
              StreamBuilder().wideString(wide + std::u16string(all.begin(), all.end())).bytes());
}

TEST(FormTextToBinary, WritesInheritedAndInlineObjectsWithTheirFlags) {
    const std::string text = crlf({
        "inherited Form2: TForm2",
        "  Inherited = True",
        "  inline.Width = 1",
        // A property may be named so, a path too, with blanks before its ".".
        "  inline .Left = 2",
        "  inherited  .Top = 3",
        "  object ScrollBox: TScrollBox [1]",
        "  end",
        "  INHERITED TFrame1 [300]",
        "  end",
        "  inline Frame11: TFrame1",
        "  end",
        "  inline Frame12: TFrame1 [-1]",
        "  end",
        "end",
    });
    StreamBuilder expected;
    // The flags are bits: 1 for inherited, 2 for a position, 4 for inline. INHERITED with [300]
    // gives 1 + 2 = 3, inline with [-1] gives 4 + 2 = 6. A plain object without a position has no
    // flag byte.
    expected.signature().flags(1).object("TForm2", "Form2");
    expected.property("Inherited").boolean(true).property("inline.Width").int8(1);
    // A dot or an '=' after inherited or inline makes it a property name, and the blanks before
    // the dot are dropped. The end here closes the root's properties, after which the child
    // objects follow.
    expected.property("inline.Left").int8(2).property("inherited.Top").int8(3).end();
    expected.flags(2).int8(1).object("TScrollBox", "ScrollBox").end().end();
    expected.flags(3).int16(300).object("TFrame1").end().end();
    expected.flags(4).object("TFrame1", "Frame11").end().end();
    expected.flags(6).int8(-1).object("TFrame1", "Frame12").end().end();
    expected.end();
    const Outcome outcome = textToBinary(text);
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output, expected.bytes());
}

TEST(FormTextToBinary, ReadsCollectionsWithTheirItemsAndOrders) {
    const std::string text = crlf({
        "object StatusBar1: TStatusBar",
        "  Panels = <",
        "    item",
        "      Width = 50",
        "    end",
        "    item [2]",
        "      Text = 'Pr\xEAt'",
        "    end",
        "    ITEM [1000] end>",
        "  Empty = < >",
        "  Lists = (",
        "    <",
        "      item",
        "        Inner = <item end>",
        "      end>",
        "    <>)",
        "  SimplePanel = False",
        "end",
    });
    StreamBuilder expected;
    expected.signature().object("TStatusBar", "StatusBar1");
    expected.property("Panels").collection();
    expected.item().property("Width").int8(50).end();
    // The order stands before the item it belongs to, in the narrowest width: 2 takes 8 bits and
    // 1000 takes 16. The first item has none in the text and so none in the stream.
    expected.int8(2).item().property("Text").string("Pr\xEAt").end();
    expected.int16(1000).item().end();
    expected.end();
    expected.property("Empty").collection().end();
    expected.property("Lists").list().collection().item();
    // The two ends close the empty inner item and its collection. On the next line come the ends
    // of the outer item and its collection, then the empty second collection, then the list.
    expected.property("Inner").collection().item().end().end();
    expected.end().end().collection().end().end();
    expected.property("SimplePanel").boolean(false);
    expected.end().end();
    const Outcome outcome = textToBinary(text);
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.output, expected.bytes());
}

TEST(FormTextToBinary, ReportsEachLaterFaultWithItsLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    // A number with a suffix that does not read is reported as a bad property value with its line,
    // while the same digits without one, such as 1.2.3, give the message that names the token. The
    // ranges are those of the stored kind: 1E39 is too large for a single, 1E309 for a double, and
    // 922337203685477.5808c is one ten-thousandth past the largest currency. A fifth decimal or an
    // exponent is refused in a currency too. An order or position must be an integer.
    const Case cases[] = {
        {"object A\r\n  P = <\r\n    x = 1\r\n  >\r\nend", "ITEM attendu à la ligne 3"},
        {"object A\r\n  P = <\r\n    item\r\n    end\r\n    5>\r\nend", "'>' attendu à la ligne 5"},
        {"object A\r\n  P = <\r\n    item\r\n    end\r\n", "'>' attendu à la ligne 5"},
        {"object A\r\n  P = <item [1 end>\r\nend", "']' attendu à la ligne 2"},
        {"object A\r\n  P = <item [x] end>\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = <item [1s] end>\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = <item\r\n  Q 1\r\n", "'=' attendu à la ligne 3"},
        {"object A [1\r\nend", "']' attendu à la ligne 2"},
        {"object A [\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"inherited\r\nend", "Identificateur attendu à la ligne 2"},
        {"object A\r\n  P = 1.2.3s\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 1E39s\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 1E309d\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 1.00001c\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 1E2c\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 922337203685477.5808c\r\nend",
         "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = -c\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = #65536\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 'a'#0065536\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = #6553600\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 'a' + 5\r\nend", "Valeur de propriété incorrecte à la ligne 2"},
        {"object A\r\n  P = 'a' +\r\n\r\nend", "Valeur de propriété incorrecte à la ligne 4"},
        {"object A\r\n  P = Module1.\r\nend", "Identificateur attendu à la ligne 3"},
        {"object A\r\n  P = Module1.'x'\r\nend", "Identificateur attendu à la ligne 2"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = textToBinary(c.text);
        EXPECT_EQ(outcome.error, c.error) << ::testing::PrintToString(c.text);
    }
}

TEST(FormTextToBinary, CollectionsAndItemsCountOnTheNestingBound) {
    // The root, then a collection and an item each time.
    const auto nestedCollections = [](int depth) {
        std::string text = "object A P = ";
        for (int i = 0; i < depth; ++i) {
            text += "<item P = ";
        }
        text += "0";
        for (int i = 0; i < depth; ++i) {
            text += " end>";
        }
        return text + " end";
    };
    // The root takes one level and each round two, one for the collection and one for its item.
    // With a bound of 256 this would give 127 rounds, or 255 levels, and one more round would
    // reach 257.
    const int deepest = (kMaxNesting - 1) / 2;
    EXPECT_TRUE(textToBinary(nestedCollections(deepest)).ok());
    EXPECT_EQ(textToBinary(nestedCollections(deepest + 1)).error,
              "Format de flux incorrect à la ligne 1");
}

TEST(FormTextToResource, TakesTheRootsClassNameAfterItsFlags) {
    for (const std::string& position :
         {std::string(), std::string(" [5]"), std::string(" [-300]"), std::string(" [100000]")}) {
        // The flag byte and the position come before the class name in the stream. The four texts
        // have no position, then one of 8, 16 and 32 bits, so the name has to be found at a
        // different distance from the start each time.
        const Outcome outcome = textToResource("inherited Form2: TForm2" + position + " end");
        EXPECT_TRUE(outcome.ok()) << outcome.error;
        // The expected stream comes from the plain conversion, which other tests check. What is
        // tested here is the wrapper and the name in it.
        const std::string stream =
            textToBinary("inherited Form2: TForm2" + position + " end").output;
        EXPECT_EQ(outcome.output, formFile("TFORM2", stream)) << position;
    }
}

} // namespace
} // namespace qb::formconv
