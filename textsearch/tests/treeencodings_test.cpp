// SPDX-License-Identifier: GPL-3.0-or-later
// The typed text found in every encoding a tree of the era holds, through the whole search.
#include "testsupport/tempdir.h"
#include "textsearch/hitentry.h"
#include "textsearch/treesearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Searches small temporary trees with TreeSearch and compares what it delivers with the expected
// entries. The search calls back when results are ready; searchTree() sleeps until then and calls
// deliver(), which passes them to this recorder, until deliver() returns true. Hits and failures
// go into one list as text, so an unexpected failure shows up as a wrong entry. The list is sorted
// because the order of a directory listing is not fixed. The encoding helpers turn one text into
// the forms written to the tree.
struct Hits : qb::SearchDelivery {
    std::vector<std::string> entries;
    bool done = false;
    void reading(const std::string&) override {}
    void hit(std::int64_t line, const std::string& path) override {
        entries.push_back(qb::hitEntry(line, path));
    }
    void cannotOpen(const std::string& path) override { entries.push_back("not opened " + path); }
    void tooComplex(const std::string& path) override { entries.push_back("too complex " + path); }
    void readFailed(const std::string& path, std::exception_ptr) override {
        entries.push_back("failed " + path);
    }
    void finished(std::size_t) override { done = true; }
};

std::vector<std::string> searchTree(const std::string& directory, const std::string& expression,
                                    bool caseSensitive, bool regularExpression = false) {
    // These three are declared before the search, so they are destroyed after it: its callback
    // refers to them and may run on another thread for as long as the search exists.
    std::mutex mutex;
    std::condition_variable wakeUp;
    bool woken = false;
    // The fifth value turns subdirectories off, so only files directly in the directory are
    // searched.
    qb::TreeSearch search({expression, "*.*", directory, caseSensitive, false, regularExpression},
                          [&] {
                              const std::lock_guard lock(mutex);
                              woken = true;
                              wakeUp.notify_one();
                          });
    Hits hits;
    // Results are taken first and waited for after. A wake that comes between deliver() and the
    // wait is not lost, because the flag keeps it and the wait returns at once.
    while (!search.deliver(hits)) {
        std::unique_lock lock(mutex);
        wakeUp.wait(lock, [&] { return woken; });
        // Cleared under the lock and before the next deliver(), so a wake during that call sets it
        // again.
        woken = false;
    }
    std::sort(hits.entries.begin(), hits.entries.end());
    return hits.entries;
}

// Latin-1 text as UTF-16 of that order, its mark first.
std::string utf16(std::string_view latin1, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Latin-1 values equal the first 256 Unicode code points, so the high byte is zero: "C"
    // becomes 43 00 in little-endian order and 00 43 in big-endian.
    for (const char c : latin1) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// Windows-1252 bytes (Œ is 0x8C there) as UTF-8, for the few characters of the fixture.
std::string utf8(std::string_view ansi) {
    std::string out;
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x8C) {
            // Œ is U+0152, outside Latin-1, so the two-byte formula below would give the wrong
            // character for 0x8C.
            out += "\xC5\x92";
        } else if (byte >= 0xA0) {
            // The top two bits go into the first byte and the low six into the second: é, 0xE9,
            // gives 0xC3 and 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        } else {
            // Meant for ASCII: another byte from 0x80 to 0x9F would be copied unchanged and would
            // not be valid UTF-8.
            out += c;
        }
    }
    return out;
}

TEST(TreeSearchEncodings, FindsTheTypedTextInEveryEncoding) {
    const qb::testing::TempDir dir("quillbox-encodings");
    // The same four lines in each file, in its own encoding.
    const std::string text =
        "unit Fiche;\r\n  // Caf\xE9 cr\xE8me\r\n  Caption := '\xC9T\xC9 \x8Cuvre';"
        "\r\nbegin\r\n";
    // UTF-16 has no Œ at 0x8C: the fixture writes U+0152 itself.
    std::string le = utf16(text, false);
    std::string be = utf16(text, true);
    for (std::string* wide : {&le, &be}) {
        const bool big = wide == &be;
        // Starts after the two-byte mark and moves one code unit at a time.
        for (std::size_t i = 2; i + 1 < wide->size(); i += 2) {
            // The low byte comes second in big-endian order and first in little-endian. 0x8C there
            // is replaced by 0x52, with 0x01 in the high byte.
            if ((*wide)[i + (big ? 1 : 0)] == '\x8C') {
                (*wide)[i + (big ? 1 : 0)] = '\x52';
                (*wide)[i + (big ? 0 : 1)] = '\x01';
            }
        }
    }
    const std::string root = dir.path() + "/";
    dir.write("ansi.pas", text);
    dir.write("utf8.pas", utf8(text));
    dir.write("utf8bom.pas", "\xEF\xBB\xBF" + utf8(text));
    dir.write("utf16le.pas", le);
    dir.write("utf16be.pas", be);
    dir.write("data.bin", "\x00\x01MZ\x00\r\n\x90\x00"
                          "Caf\xE9\x00\xFF"s);

    struct Case {
        std::string expression;
        bool caseSensitive;
        std::vector<std::string> hits; // file and line, sorted by the entries' text
        bool regularExpression = false;
    };
    const std::vector<std::string> all = {"ansi.pas", "utf16be.pas", "utf16le.pas", "utf8.pas",
                                          "utf8bom.pas"};
    const auto at = [&](std::int64_t line, const std::vector<std::string>& names) {
        std::vector<std::string> entries;
        for (const std::string& name : names) {
            entries.push_back(qb::hitEntry(line, root + name));
        }
        return entries;
    };
    // The binary file has its own line numbers, hence the second argument.
    auto withData = [&](std::int64_t line, std::int64_t dataLine) {
        std::vector<std::string> entries = at(line, all);
        entries.push_back(qb::hitEntry(dataLine, root + "data.bin"));
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    // Plain text with case off also folds accented letters, so "été" finds "ÉTÉ"; the regular
    // expression cases keep é as it is in the file. A lone 0xE9 is not UTF-8 and finds only the
    // files that hold that byte as such. In the pattern with "[^ ]+uvre" the plus is needed
    // because Œ is one byte in Windows-1252 and two in UTF-8.
    const Case cases[] = {
        {"Caf\xC3\xA9", true, withData(2, 2)},
        {"CAF\xC3\x89", false, withData(2, 2)},
        {"CAF\xC3\x89", true, {}},
        {"cr\xC3\xA8me", true, at(2, all)},
        {"\xC3\xA9t\xC3\xA9", false, at(3, all)},
        {"\xC3\x89T\xC3\x89", true, at(3, all)},
        {"\xC5\x93uvre", false, at(3, all)}, // œ finds Œ
        {"\xC5\x92uvre", true, at(3, all)},
        {"BEGIN", false, at(4, all)},
        {"begin", true, at(4, all)},
        {"unit", true, at(1, all)},
        {"Caf\xE9", true, {qb::hitEntry(2, root + "ansi.pas"), qb::hitEntry(2, root + "data.bin")}},
        {"MZ", true, {qb::hitEntry(1, root + "data.bin")}},
        // Regular expressions: the pattern as typed and its Windows form, UTF-16 decoded.
        {"^  // Caf\xC3\xA9 cr", true, at(2, all), true},
        {"caf\xC3\xA9 CR", false, at(2, all), true},
        {"\\bbegin$", true, at(4, all), true},
        {"^BEGIN", false, at(4, all), true},
        {"'\xC3\x89T\xC3\x89 [^ ]+uvre'", true, at(3, all), true},
        {"Caf[\xC3\xA9\xE9]\\x00", true, {qb::hitEntry(2, root + "data.bin")}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> wanted = c.hits;
        // searchTree() returns sorted entries, so the expected ones need the same order.
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(searchTree(dir.path(), c.expression, c.caseSensitive, c.regularExpression),
                  wanted)
            << c.expression << (c.caseSensitive ? ", case on" : ", case off");
    }
}

// A file where the pattern backtracks without end is reported once, and the search goes on
// with the other files.
TEST(TreeSearchRegex, TooComplexIsReportedOnceAndTheSearchGoesOn) {
    const qb::testing::TempDir dir("quillbox-regex");
    const std::string line = std::string(40, 'a') + "!\r\n";
    // The third line, "aaa", would match by itself. Its absence from the expected entries shows
    // that the file is given up at its first line, and the second slow line would show a repeated
    // report.
    const std::string slow = dir.write("slow.pas", line + line + "aaa\r\n");
    const std::string good = dir.write("good.pas", "x\r\naaaa\r\n");
    // Already in sorted order, as "Ligne" comes before "too complex" in byte order.
    const std::vector<std::string> wanted = {qb::hitEntry(2, good), "too complex " + slow};
    EXPECT_EQ(searchTree(dir.path(), "^(a+)+$", true, true), wanted);
}

} // namespace
