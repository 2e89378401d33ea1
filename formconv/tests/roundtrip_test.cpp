// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"
#include "randomforms.h"

#include "formconv/objectstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Random object streams through text and back. QUILLBOX_SEED replays a run; FORMCONV_CASES
// sets how many streams each test makes.
namespace qb::formconv {
namespace {

using qb::testing::binaryToText;
using qb::testing::formFile;
using qb::testing::Outcome;
using qb::testing::RandomForms;
using qb::testing::StreamBuilder;
using qb::testing::StreamKind;
using qb::testing::textToBinary;

// atoi gives 0 for text that does not start with a number, and the loops that count up to the
// result then make no streams at all.
int caseCount() {
    if (const char* count = std::getenv("FORMCONV_CASES")) {
        return std::atoi(count);
    }
    return 10000;
}

// Random streams of `kind` to text and back: each must give its own bytes again.
void expectEachComesBackByteForByte(StreamKind kind) {
    // The seed both builds the generator and goes into each failure message. Case i depends on the
    // draws made for the cases before it, so a replay has to start again from case 0 and run past
    // i to meet the same stream.
    const std::uint64_t seed = qb::testing::testSeed();
    RandomForms forms(seed, kind);
    const int count = caseCount();
    for (int i = 0; i < count; ++i) {
        const std::string stream = forms.objectStream();
        const Outcome text = binaryToText(stream);
        // ASSERT_TRUE returns from this function, not from the test that called it. The callers do
        // nothing after the call, so the first failing case ends the test.
        ASSERT_TRUE(text.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << text.error;
        const Outcome back = textToBinary(text.output);
        ASSERT_TRUE(back.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << back.error
                               << "\n"
                               << text.output;
        ASSERT_EQ(back.output, stream) << "QUILLBOX_SEED=" << seed << " case " << i << "\n"
                                       << text.output;
    }
}

TEST(RoundTrip, ACanonicalStreamComesBackByteForByte) {
    expectEachComesBackByteForByte(StreamKind::Canonical);
}

TEST(RoundTrip, TextFromTheWriterReadsBackToTheSameText) {
    // The stream read back is not compared with the generated one, because the text drops what
    // Free streams add: a 5 held in a 32-bit tag prints as 5 and reads back in 8 bits, and an
    // identifier True reads back as a boolean. What must hold is that the second text equals the
    // first.
    const std::uint64_t seed = qb::testing::testSeed();
    RandomForms forms(seed, StreamKind::Free);
    const int count = caseCount();
    for (int i = 0; i < count; ++i) {
        const Outcome text = binaryToText(forms.objectStream());
        ASSERT_TRUE(text.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << text.error;
        const Outcome stream = textToBinary(text.output);
        ASSERT_TRUE(stream.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": "
                                 << stream.error << "\n"
                                 << text.output;
        const Outcome again = binaryToText(stream.output);
        ASSERT_TRUE(again.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << again.error;
        ASSERT_EQ(again.output, text.output) << "QUILLBOX_SEED=" << seed << " case " << i;
    }
}

TEST(RoundTrip, ALaterStreamComesBackByteForByte) {
    expectEachComesBackByteForByte(StreamKind::Later);
}

// Where the text cannot tell kinds apart (a wide string of bytes, a double, an empty flag
// byte, a UTF-8 string) the first conversion back changes the bytes; from then on a form
// and its text give each other again.
TEST(RoundTrip, ALaterFormIsStableFromTheSecondConversionOn) {
    const std::uint64_t seed = qb::testing::testSeed();
    RandomForms forms(seed, StreamKind::LaterFree);
    const int count = caseCount();
    for (int i = 0; i < count; ++i) {
        const Outcome text = binaryToText(forms.objectStream());
        ASSERT_TRUE(text.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << text.error;
        const Outcome stream = textToBinary(text.output);
        ASSERT_TRUE(stream.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": "
                                 << stream.error << "\n"
                                 << text.output;
        const Outcome second = binaryToText(stream.output);
        ASSERT_TRUE(second.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": "
                                 << second.error;
        const Outcome again = textToBinary(second.output);
        ASSERT_TRUE(again.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << again.error
                                << "\n"
                                << second.output;
        // The generated stream is not compared with anything. The first form made from text is the
        // one that has to survive another trip, since a double, for example, has already become an
        // extended float in it.
        ASSERT_EQ(again.output, stream.output) << "QUILLBOX_SEED=" << seed << " case " << i << "\n"
                                               << second.output;
        const Outcome third = binaryToText(again.output);
        // Once the check above has passed, this converts the very bytes that gave the second text,
        // so it holds as long as the writer's output depends on its input alone.
        ASSERT_EQ(third.output, second.output) << "QUILLBOX_SEED=" << seed << " case " << i;
    }
}

// A form held in memory is read in place; from a stream that is read piece by piece (a
// file), the same bytes give the same text, and a stream cut anywhere the same error after
// the same text.
TEST(RoundTrip, AFormReadPieceByPieceGivesWhatItGivesReadInPlace) {
    const std::uint64_t seed = qb::testing::testSeed();
    RandomForms forms(seed, StreamKind::LaterFree);
    // The cut points come from their own engine, so drawing them does not disturb the sequence of
    // forms.
    std::mt19937_64 cuts(seed);
    // Reading in trickles is tried on a tenth of the cases. The lower bound keeps one case when
    // the count is small: 5 / 10 would give 0.
    const int count = std::max(1, caseCount() / 10);
    for (int i = 0; i < count; ++i) {
        std::string stream = forms.objectStream();
        if (i % 2 == 1) {
            // The remainder lies between 0 and size - 1, so a cut stream has lost at least one
            // byte and may be empty. The modulo needs a stream that is not empty, which the
            // leading signature ensures.
            stream.resize(cuts() % stream.size());
        }
        const Outcome inPlace = binaryToText(stream);
        const Outcome inTrickles = qb::testing::binaryToTextInTrickles(stream);
        // Cut streams are expected to fail, so success is not asserted. The errors must match, and
        // so must the text that was written before the error.
        ASSERT_EQ(inTrickles.error, inPlace.error) << "QUILLBOX_SEED=" << seed << " case " << i;
        ASSERT_EQ(inTrickles.output, inPlace.output) << "QUILLBOX_SEED=" << seed << " case " << i;
    }
}

TEST(RoundTrip, NestingUpToTheLimitComesBack) {
    const std::uint64_t seed = qb::testing::testSeed();
    RandomForms forms(seed, StreamKind::Canonical);
    // Objects and lists count towards one bound. The pairs use it up with objects alone, with
    // lists inside a single object, and with half of each.
    for (const auto& [objects, lists] : {std::pair{kMaxNesting, 0}, std::pair{1, kMaxNesting - 1},
                                         std::pair{kMaxNesting / 2, kMaxNesting / 2}}) {
        const std::string stream = forms.nestedStream(objects, lists);
        const Outcome text = binaryToText(stream);
        ASSERT_TRUE(text.ok()) << "QUILLBOX_SEED=" << seed << ": " << text.error;
        const Outcome back = textToBinary(text.output);
        ASSERT_TRUE(back.ok()) << "QUILLBOX_SEED=" << seed << ": " << back.error;
        EXPECT_EQ(back.output, stream) << "QUILLBOX_SEED=" << seed;
    }
}

// FORMCONV_WRITE_CORPUS=<folder> writes the fuzzers' seeds: form files to
// <folder>/formconv-binary and their texts to <folder>/formconv-text.
TEST(RoundTrip, WritesTheFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("FORMCONV_WRITE_CORPUS");
    if (folder == nullptr) {
        GTEST_SKIP() << "FORMCONV_WRITE_CORPUS not set";
    }
    const std::filesystem::path binaryDir = std::filesystem::path(folder) / "formconv-binary";
    const std::filesystem::path textDir = std::filesystem::path(folder) / "formconv-text";
    std::filesystem::create_directories(binaryDir);
    std::filesystem::create_directories(textDir);
    // The seeds are fixed, not taken from QUILLBOX_SEED, so that writing the corpus again gives
    // the same files.
    RandomForms canonical(1, StreamKind::Canonical);
    RandomForms free(2, StreamKind::Free);
    RandomForms later(3, StreamKind::Later);
    RandomForms laterFree(4, StreamKind::LaterFree);
    RandomForms* const generators[] = {&free, &canonical, &later, &laterFree};
    int written = 0;
    for (int i = 0; written < 48 && i < 4000; ++i) {
        // The first 24 files alternate between the Free and Canonical generators, the next 24
        // between Later and LaterFree. With written = 10 and i = 13 the index is 1, with written =
        // 24 and i = 30 it is 2. A stream over 3000 bytes uses up an i but no file number, and the
        // limit of 4000 tries ends the loop should short streams be rare.
        RandomForms& forms = *generators[written < 24 ? i % 2 : 2 + i % 2];
        const std::string stream = forms.objectStream();
        if (stream.size() > 3000) {
            continue;
        }
        const Outcome text = binaryToText(stream);
        ASSERT_TRUE(text.ok());
        const std::string name = "seed" + std::to_string(written++);
        // The name has already advanced the counter, so seed0 is tested with 1 and gets the form
        // file wrapper, while seed2 is tested with 3 and stays a bare stream. One seed in three is
        // bare.
        std::ofstream(binaryDir / (name + ".dfm"), std::ios::binary)
            << (written % 3 ? formFile("TFORM", stream) : stream);
        std::ofstream(textDir / (name + ".txt"), std::ios::binary) << text.output;
    }
    // A seed of each later kind and of the object flags, so that every one is there from the
    // fuzzers' first input on, whatever the random streams above happen to hold.
    const auto withValue = [](const StreamBuilder& value) {
        StreamBuilder b;
        // The first end closes the property list, the second the list of child objects; both are
        // there even when empty.
        b.signature().object("TForm1", "Form1").property("P").raw(value.bytes()).end().end();
        return b.bytes();
    };
    std::string longText;
    for (int i = 0; i < 1000; ++i) {
        // The test for 5 comes first: i = 7 gives a tab, but i = 35, a multiple of both, gives a
        // quote. At 1000 bytes the text needs the long form of string.
        longText += static_cast<char>(i % 5 == 0 ? '\'' : i % 7 == 0 ? '\t' : 'a' + i % 26);
    }
    StreamBuilder flags;
    flags.signature().flags(1).object("TForm2", "Form2").property("P").int8(1).end();
    // With bit 2 set, an integer giving the object's position stands between the flags and the
    // class name. The positions 1, 300 and 100000 take 8, 16 and 32 bits, so that each width is in
    // the seed.
    flags.flags(2).int8(1).object("TScrollBox", "ScrollBox").end().end();
    flags.flags(3).int16(300).object("TFrame1").end().end();
    flags.flags(4).object("TFrame1", "Frame11").end().end();
    flags.flags(6).int32(100000).object("TFrame1", "Frame12").end().end();
    flags.end();
    StreamBuilder collection;
    collection.collection().item().property("Width").int8(50).end();
    // An integer before an item is its order. The three ends close the empty inner collection, the
    // list and the item, in that order; the outer collection is closed on its own below.
    collection.int16(1000).item().property("Items").list().collection().end().end().end();
    collection.end();
    const std::pair<std::string, std::string> kinds[] = {
        {"long-string", withValue(StreamBuilder().longString(longText))},
        {"nil", withValue(StreamBuilder().nil())},
        {"collection", withValue(collection)},
        {"single", withValue(StreamBuilder().single(0x3FC00000))},
        {"currency", withValue(StreamBuilder().currency(INT64_MIN))},
        {"date", withValue(StreamBuilder().date(std::bit_cast<std::uint64_t>(39836.6614283102)))},
        {"wide-string",
         withValue(StreamBuilder().wideString(u"Copyright \u00A9 \U0001F600 \u20AC"))},
        {"int64", withValue(StreamBuilder().int64(std::int64_t{1} << 40))},
        {"utf8-string", withValue(StreamBuilder().utf8String("Pr\xC3\xAAt \xF0\x9F\x98\x80"))},
        {"double", withValue(StreamBuilder().doubleFloat(std::bit_cast<std::uint64_t>(0.1)))},
        {"dotted-identifier", withValue(StreamBuilder().ident("DataModule1.Table1"))},
        {"object-flags", flags.bytes()},
    };
    for (const auto& [kind, stream] : kinds) {
        const Outcome text = binaryToText(stream);
        ASSERT_TRUE(text.ok()) << kind;
        std::ofstream(binaryDir / ("later-" + kind + ".dfm"), std::ios::binary)
            << formFile("TFORM", stream);
        std::ofstream(textDir / ("later-" + kind + ".txt"), std::ios::binary) << text.output;
    }
}

} // namespace
} // namespace qb::formconv
