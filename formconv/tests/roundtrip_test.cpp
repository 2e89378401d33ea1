// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"
#include "randomforms.h"

#include "formconv/objectstream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Random object streams through text and back. QUILLBOX_SEED replays a run; FORMCONV_CASES
// sets how many streams each test makes.
namespace qb::formconv {
namespace {

using testkit::binaryToText;
using testkit::formFile;
using testkit::Outcome;
using testkit::RandomForms;
using testkit::StreamKind;
using testkit::textToBinary;

int caseCount() {
    if (const char* count = std::getenv("FORMCONV_CASES")) {
        return std::atoi(count);
    }
    return 10000;
}

TEST(RoundTrip, ACanonicalStreamComesBackByteForByte) {
    const std::uint64_t seed = testkit::testSeed();
    RandomForms forms(seed, StreamKind::Canonical);
    const int count = caseCount();
    for (int i = 0; i < count; ++i) {
        const std::string stream = forms.objectStream();
        const Outcome text = binaryToText(stream);
        ASSERT_TRUE(text.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << text.error;
        const Outcome back = textToBinary(text.output);
        ASSERT_TRUE(back.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << back.error
                               << "\n"
                               << text.output;
        ASSERT_EQ(back.output, stream) << "QUILLBOX_SEED=" << seed << " case " << i << "\n"
                                       << text.output;
    }
}

TEST(RoundTrip, TextFromTheWriterReadsBackToTheSameText) {
    const std::uint64_t seed = testkit::testSeed();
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
    const std::uint64_t seed = testkit::testSeed();
    RandomForms forms(seed, StreamKind::Later);
    const int count = caseCount();
    for (int i = 0; i < count; ++i) {
        const std::string stream = forms.objectStream();
        const Outcome text = binaryToText(stream);
        ASSERT_TRUE(text.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << text.error;
        const Outcome back = textToBinary(text.output);
        ASSERT_TRUE(back.ok()) << "QUILLBOX_SEED=" << seed << " case " << i << ": " << back.error
                               << "\n"
                               << text.output;
        ASSERT_EQ(back.output, stream) << "QUILLBOX_SEED=" << seed << " case " << i << "\n"
                                       << text.output;
    }
}

// Where the text cannot tell kinds apart (a wide string of bytes, a double, an empty flag
// byte, a UTF-8 string) the first conversion back changes the bytes; from then on a form
// and its text give each other again.
TEST(RoundTrip, ALaterFormIsStableFromTheSecondConversionOn) {
    const std::uint64_t seed = testkit::testSeed();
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
        ASSERT_EQ(again.output, stream.output) << "QUILLBOX_SEED=" << seed << " case " << i << "\n"
                                               << second.output;
        const Outcome third = binaryToText(again.output);
        ASSERT_EQ(third.output, second.output) << "QUILLBOX_SEED=" << seed << " case " << i;
    }
}

TEST(RoundTrip, NestingUpToTheLimitComesBack) {
    const std::uint64_t seed = testkit::testSeed();
    RandomForms forms(seed, StreamKind::Canonical);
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
    RandomForms canonical(1, StreamKind::Canonical);
    RandomForms free(2, StreamKind::Free);
    RandomForms later(3, StreamKind::Later);
    RandomForms laterFree(4, StreamKind::LaterFree);
    RandomForms* const generators[] = {&free, &canonical, &later, &laterFree};
    int written = 0;
    for (int i = 0; written < 48 && i < 4000; ++i) {
        RandomForms& forms = *generators[written < 24 ? i % 2 : 2 + i % 2];
        const std::string stream = forms.objectStream();
        if (stream.size() > 3000) {
            continue;
        }
        const Outcome text = binaryToText(stream);
        ASSERT_TRUE(text.ok());
        const std::string name = "seed" + std::to_string(written++);
        std::ofstream(binaryDir / (name + ".dfm"), std::ios::binary)
            << (written % 3 ? formFile("TFORM", stream) : stream);
        std::ofstream(textDir / (name + ".txt"), std::ios::binary) << text.output;
    }
}

} // namespace
} // namespace qb::formconv
