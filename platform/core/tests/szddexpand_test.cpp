// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/szddexpand.h"

#include "platform/core/copychannel.h"
#include "platform/core/filebytes.h"
#include "platform/core/lzcopy.h"
#include "testsupport.h"
#include "testsupport/lzcompress.h"
#include "testsupport/memoryfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace qb {
namespace {

using lzcopy::CopyChannel;
using qb::testing::MemoryFile;
using qb::testing::readFile;
using qb::testing::TempDir;
using qb::testing::writeFile;

constexpr std::size_t buffer = CopyChannel::outputBufferSize;

// Lines of a form whose names and numbers vary, and now and then a byte of any value: the
// LZ form mixes long matches with literals.
std::string formLines(std::size_t size) {
    std::string text;
    std::uint32_t noise = 2024;
    while (text.size() < size) {
        noise = noise * 1664525u + 1013904223u;
        text += "  Label" + std::to_string(noise % 97) + ".Caption := 'Item " +
                std::to_string(noise >> 20) + "';\r\n";
        if (noise % 5 == 0) {
            text.push_back(static_cast<char>(noise >> 8));
        }
    }
    text.resize(size);
    return text;
}

// The LZ form of `bytes`, made by mscompress in `dir`.
std::string lzForm(const TempDir& dir, const std::string& bytes) {
    const std::string plain = dir.file("FORM.TXT");
    writeFile(plain, bytes);
    const std::string compressed = qb::testing::lzCompress(plain);
    EXPECT_FALSE(compressed.empty()) << "mscompress failed";
    const std::string packed = compressed.empty() ? std::string() : readFile(compressed);
    EXPECT_TRUE(isLzCompressed(packed));
    std::filesystem::remove(plain);
    std::filesystem::remove(compressed);
    return packed;
}

// The write calls this thread has made so far, as the kernel counts them for its I/O
// accounting; nullopt where it keeps none.
std::optional<std::uint64_t> writeCallsSoFar() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") {
            return value;
        }
    }
    return std::nullopt;
}

// One expansion over the channel, from memory to memory, and what it left.
struct Expansion {
    std::int64_t result = 0;
    std::uint64_t written = 0; // what the channel counted
    std::string target;        // what the target holds
};

Expansion expand(const std::string& packed, const CopyFaults& faults = {}) {
    const MemoryFile source(packed);
    const MemoryFile target;
    CopyChannel channel(source.fd(), target.fd(), packed.size(), faults);
    Expansion done;
    done.result = lzcopy::expandLz(channel);
    done.written = channel.written();
    done.target = readAllBytes(target.rewind()).value_or("(unreadable)");
    return done;
}

TEST(LzExpansionTest, FilesAroundTheBufferSizeArriveWhole) {
    const TempDir dir;
    const std::string source = dir.file("FORM.TX_");
    const std::string target = dir.mkdir("target") + "/FORM.TXT";
    const LzCopyService copier;
    for (const std::size_t size :
         {std::size_t{100}, buffer - 1, buffer, buffer + 1, 2 * buffer, 5 * buffer + 3}) {
        SCOPED_TRACE(size);
        const std::string original = formLines(size);
        writeFile(source, lzForm(dir, original));
        EXPECT_EQ(copier.copy(source, target), static_cast<std::int64_t>(size));
        EXPECT_TRUE(readFile(target) == original);
    }

    // A write that fails within the second buffer leaves the file it was to replace as it was.
    writeFile(target, "precious bytes");
    writeFile(source, lzForm(dir, formLines(3 * buffer)));
    LzCopyService failing;
    failing.setFaults({{}, buffer + 1000});
    EXPECT_EQ(failing.copy(source, target), lz::writeError);
    EXPECT_EQ(readFile(target), "precious bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("target")),
                            std::filesystem::directory_iterator()),
              1)
        << "no stray file";
}

// The expansion hands over one byte at a time; the target must not be written as often.
TEST(LzExpansionTest, TheTargetIsWrittenABufferAtATime) {
    if (!writeCallsSoFar()) {
        GTEST_SKIP() << "the kernel counts no write calls here (/proc/thread-self/io)";
    }
    const TempDir dir;
    for (const std::size_t size : {buffer - 1, buffer, buffer + 1, std::size_t{1'000'000}}) {
        SCOPED_TRACE(size);
        const std::string original = formLines(size);
        const std::string packed = lzForm(dir, original);
        const MemoryFile source(packed);
        const MemoryFile target;
        CopyChannel channel(source.fd(), target.fd(), packed.size(), {});

        const std::uint64_t before = *writeCallsSoFar();
        EXPECT_EQ(lzcopy::expandLz(channel), static_cast<std::int64_t>(size));
        const std::uint64_t calls = *writeCallsSoFar() - before;

        EXPECT_LE(calls, (size + buffer - 1) / buffer);
        EXPECT_TRUE(readAllBytes(target.rewind()) == original);
    }
}

TEST(LzExpansionTest, AFaultStopsTheExpansionRightAfterTheBytesBeforeIt) {
    const TempDir dir;
    // The end of the second buffer is never reached: only the last write writes it.
    const std::string original = formLines(buffer + 30'000);
    const std::string packed = lzForm(dir, original);
    const std::uint64_t lastPackedByte = packed.size() - 1;
    struct Case {
        const char* what;
        CopyFaults faults;
        std::int64_t expected;
        std::optional<std::uint64_t> written; // where a read fails, what came before it
    };
    const Case cases[] = {
        {"a write fails at the first byte", {{}, 0}, lz::writeError, 0},
        {"a write fails at the last byte of the first buffer",
         {{}, buffer - 1},
         lz::writeError,
         buffer - 1},
        {"a write fails at the first byte of the second buffer",
         {{}, buffer},
         lz::writeError,
         buffer},
        {"a write fails within the second buffer",
         {{}, buffer + 1000},
         lz::writeError,
         buffer + 1000},
        {"a write fails at the last byte",
         {{}, original.size() - 1},
         lz::writeError,
         original.size() - 1},
        {"a fault past the end",
         {{}, original.size()},
         std::int64_t(original.size()),
         original.size()},
        // One by one, the byte would have been written before the last of the LZ data was
        // read; held in the buffer, it must still fail first.
        {"a write fails, then a read later on",
         {lastPackedByte, buffer + 1000},
         lz::writeError,
         buffer + 1000},
        {"a read fails at the last byte of the LZ data", {lastPackedByte, {}}, lz::readError, {}},
        {"the LZ data ends early", {{}, {}, lastPackedByte}, lz::readError, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Expansion done = expand(packed, c.faults);
        EXPECT_EQ(done.result, c.expected);
        if (c.written) {
            EXPECT_EQ(done.written, *c.written);
        }
        EXPECT_EQ(done.target.size(), done.written);
        EXPECT_TRUE(done.target == original.substr(0, done.written)) << "the bytes before it";
    }
}

// The expansion gives single bytes; any other writer through the buffer gives pieces of any
// size, some larger than the buffer, some that end right at its end.
TEST(LzExpansionTest, BufferedPiecesOfAnySizeArriveInOrder) {
    const std::size_t sizes[] = {1, 1000, buffer - 1001, 1, buffer + 7, 5, buffer - 5, 2};
    const std::string bytes = formLines(4 * buffer);
    for (const std::optional<std::uint64_t> fault :
         {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{buffer + 100}}) {
        SCOPED_TRACE(fault ? "a write fails within the large piece" : "no fault");
        const MemoryFile source;
        const MemoryFile target;
        CopyChannel channel(source.fd(), target.fd(), 0, {{}, fault});
        ASSERT_TRUE(channel.reserveOutputBuffer());
        std::size_t offset = 0;
        bool written = true;
        for (const std::size_t size : sizes) {
            written = written && channel.appendBuffered(bytes.data() + offset, size);
            offset += size;
        }
        written = written && channel.flushOutput();
        EXPECT_EQ(written, !fault);
        const std::uint64_t expected = fault ? *fault : offset;
        EXPECT_EQ(channel.written(), expected);
        EXPECT_TRUE(readAllBytes(target.rewind()) == bytes.substr(0, expected));
    }
}

} // namespace
} // namespace qb
