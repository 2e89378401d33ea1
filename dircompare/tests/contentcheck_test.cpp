// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/contentcheck.h"

#include "comparisonfolder.h"
#include "dircompare/loading.h"
#include "dircompare/matching.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace qb::dircompare {
namespace {

using testing::ComparisonFolder;
using testing::localTime;

// Checks how pairs of files with the same stamp are compared byte by byte, on real files in two
// temporary folders. The folders are written and stamped first, then loaded into a Comparison,
// whose pairs become read jobs. The jobs run either through checkContent or through a
// ContentChecker with a set number of workers, and the verdicts end up on the entries of both
// lists. The last tests cover files that cannot be read, down to the names reported.
const std::time_t day = localTime(1995, 3, 7, 14, 5, 30);

// Must follow the write, which sets the time to now. A failed ASSERT leaves only this function,
// and the test goes on.
void stamp(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Both sides read from disk, as the window reads them.
Comparison compared(const ComparisonFolder& source, const ComparisonFolder& target) {
    // Returns the two lists loaded but not matched; a test that needs rows calls match itself.
    // What happens to the files later is not seen by these lists.
    Comparison comparison;
    comparison.source.setPattern(source.path() + "/*.*");
    comparison.target.setPattern(target.path() + "/*.*");
    loadSide(comparison.source, false);
    loadSide(comparison.target, false);
    return comparison;
}

TEST(ContentCheck, FindsTheSameStampPairsWhoseBytesDiffer) {
    ComparisonFolder source;
    ComparisonFolder target;
    struct Pair {
        const char* name;
        std::string source, target;
        std::time_t targetTime;
        ContentCheck expected;
    };
    const std::string big(600 * 1024, 'b'); // more than one block
    // bigother.bin differs from its partner in the very last byte, so a check that stopped after
    // the first block would call the pair the same.
    const Pair pairs[] = {
        {"same.pas", "abc", "abc", day, ContentCheck::Same},
        {"other.pas", "abc", "abd", day, ContentCheck::Different},
        {"size.pas", "abc", "abcd", day, ContentCheck::Different},
        {"newer.pas", "abc", "xyz", day + 60, ContentCheck::NotChecked},
        {"bigsame.bin", big, big, day, ContentCheck::Same},
        {"bigother.bin", big, big.substr(0, big.size() - 1) + "c", day, ContentCheck::Different},
        {"empty", "", "", day, ContentCheck::Same},
    };
    for (const Pair& p : pairs) {
        stamp(source.write(p.name, p.source), day);
        stamp(target.write(p.name, p.target), p.targetTime);
    }
    Comparison comparison = compared(source, target);
    std::vector<ContentJob> jobs = contentJobs(comparison);
    // Five of the seven pairs need a read: same.pas, other.pas, the two big ones and the empty
    // one.
    EXPECT_EQ(jobs.size(), 5u) << "size.pas differs without a read, newer.pas is not read";

    EXPECT_EQ(checkContent(comparison), std::vector<std::string>()) << "every file was read";
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        // The verdict has to be on both sides' entries, not just on the source's.
        for (const EntryList* list : {&comparison.source.list, &comparison.target.list}) {
            const auto entry = std::find_if(list->begin(), list->end(),
                                            [&](const EntryView& e) { return e.name == p.name; });
            ASSERT_NE(entry, list->end());
            EXPECT_EQ((*entry).content, p.expected);
        }
    }
    // The pairs of other bytes are listed with the different files now.
    comparison.mode = MatchMode::DifferentFiles;
    // The rows follow the mode and the verdicts only after a new match.
    comparison.match();
    std::vector<std::string> listed;
    for (int row = 0; row < comparison.rowCount(); ++row) {
        listed.push_back(comparison.cell(sourceColumn, row).name);
        // newer.pas is listed because of its stamp and its bytes were never compared, so it is the
        // one row that does not count as differing by content.
        EXPECT_EQ(contentDiffers(comparison, row), listed.back() != "newer.pas");
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{"bigother.bin", "newer.pas", "other.pas", "size.pas"}));
}

TEST(ContentCheck, ManyWorkersFindWhatOneFinds) {
    ComparisonFolder source;
    ComparisonFolder target;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "f" + std::to_string(i);
        stamp(source.write(name, std::string(1000 + i, 'a')), day);
        // Both files have 1000 + i bytes, since the target is one shorter before its last letter.
        // That letter differs when i divides by 3, which is 20 of the 60 names.
        stamp(target.write(name, std::string(999 + i, 'a') + (i % 3 == 0 ? "b" : "a")), day);
    }
    std::vector<std::vector<ContentCheck>> found;
    for (const unsigned workers : {1u, 6u}) {
        Comparison comparison = compared(source, target);
        // The checker only collects results. They are taken after wait and entered into the
        // comparison here, on the test's own thread.
        ContentChecker checker(comparison, contentJobs(comparison), workers);
        checker.wait();
        EXPECT_TRUE(checker.finished());
        for (const ContentResult& result : checker.takeResults()) {
            comparison.setContent(result.source, result.target, result.content);
        }
        found.emplace_back();
        for (const EntryView entry : comparison.source.list) {
            found.back().push_back(entry.content);
        }
    }
    // The verdicts are gathered in the list's order, so the order in which six workers finish
    // cannot matter.
    EXPECT_EQ(found[0], found[1]);
    EXPECT_EQ(std::count(found[0].begin(), found[0].end(), ContentCheck::Different), 20);
}

TEST(ContentCheck, AFileThatCannotBeReadDiffers) {
    ComparisonFolder dir;
    // This line also creates "here", which the checks below rely on.
    EXPECT_EQ(sameContent(dir / "missing", dir.write("here", "x")), false);
    EXPECT_EQ(sameContent(dir.path(), dir.path()), false) << "a directory is no file";
    std::stop_source stopped;
    stopped.request_stop();
    // A stopped check gives no verdict at all, which is different from false, even though both
    // paths name the same file.
    EXPECT_EQ(sameContent(dir / "here", dir / "here", stopped.get_token()), std::nullopt);

    // Which one could not be read is told; files of other sizes differ without a read.
    dir.write("longer", "xy");
    struct Case {
        std::string first, second;
        bool firstUnreadable, secondUnreadable;
    };
    // In the third case both flags are expected, so a failure on the first file must not keep the
    // second from being tried.
    const Case cases[] = {
        {dir / "missing", dir / "here", true, false},
        {dir / "here", dir.path(), false, true},
        {dir / "missing", dir.path(), true, true},
        {dir / "here", dir / "longer", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " " + c.second);
        // Starts with both flags true, so the call has to clear them itself where a file was
        // readable.
        UnreadablePair unreadable{true, true};
        EXPECT_EQ(sameContent(c.first, c.second, {}, &unreadable), false);
        EXPECT_EQ(unreadable.first, c.firstUnreadable);
        EXPECT_EQ(unreadable.second, c.secondUnreadable);
    }
}

TEST(ContentCheck, NamesTheFilesOfThePairsThatCouldNotBeReadInTheListsOrder) {
    ComparisonFolder source;
    ComparisonFolder target;
    for (const char* name : {"a.pas", "b.pas", "c.pas"}) {
        stamp(source.write(name, "abc"), day);
        stamp(target.write(name, "abc"), day);
    }
    Comparison comparison = compared(source, target);
    comparison.match();
    // Gone since the listing, on one side each; b.pas is still read.
    ASSERT_EQ(::unlink((target / "a.pas").c_str()), 0);
    // The losses are on different sides, so the names expected below show one order over both
    // lists: a.pas of the target, then c.pas of the source.
    ASSERT_EQ(::unlink((source / "c.pas").c_str()), 0);
    EXPECT_EQ(checkContent(comparison),
              (std::vector<std::string>{target / "a.pas", source / "c.pas"}));
    // A pair that could not be read counts as different, not as unchecked, while the readable pair
    // between them keeps its own verdict.
    EXPECT_EQ(comparison.source.list[0].content, ContentCheck::Different);
    EXPECT_EQ(comparison.source.list[1].content, ContentCheck::Same);
    EXPECT_EQ(comparison.source.list[2].content, ContentCheck::Different);
}

} // namespace
} // namespace qb::dircompare
