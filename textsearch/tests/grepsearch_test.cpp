// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/grepsearch.h"

#include "platform/core/errors.h"
#include "testsupport/tempdir.h"
#include "textsearch/hitentry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qb::testing::TempDir;

// Records what the search tells the window, in order.
struct Recorder : qb::GrepObserver {
    std::vector<std::string> hits; // the list entries
    std::vector<std::string> statuses;
    std::vector<std::string> notOpened;
    // Left empty by most tests. The tests that set it count its calls, so that a change on disk or
    // a stop request lands just before the second file.
    std::function<void()> beforeFile; // what "the window" does while events are handled

    // The search calls this ahead of opening a file, so what the hook does here is already in
    // effect when that file is opened. The check matters because calling an empty std::function
    // throws std::bad_function_call.
    void processMessages() override {
        if (beforeFile) {
            beforeFile();
        }
    }
    void status(const std::string& text) override { statuses.push_back(text); }
    // Paths share the list with the status texts, so one vector shows the whole sequence: the
    // opening text, the path of each file read, then the count.
    void reading(const std::string& path) override { statuses.push_back(path); }
    void hit(std::int64_t line, const std::string& path) override {
        // The entry is built by the same hitEntry the program has for its list, so the tests
        // compare finished text such as "Ligne 2 - " followed by the full path.
        hits.push_back(qb::hitEntry(line, path));
    }
    void cannotOpen(const std::string& path) override { notOpened.push_back(path); }
};

qb::SearchParameters parameters(const std::string& directory, bool subDirs = true,
                                const std::string& mask = "*.*",
                                const std::string& expression = "hit") {
    // Members are filled by position: expression, mask and directory come in another order than
    // the arguments. The false makes the search ignore case, which is why "hit" also finds "HIT".
    return {expression, mask, directory, false, subDirs};
}

// The names of a directory in the order the listing returns them, which the walk keeps.
std::vector<std::string> listingOrder(const fs::path& dir) {
    std::vector<std::string> names;
    // The iteration order is unspecified, so a test must not assume that a.txt comes before b.txt.
    // Tests that change the directory during the search take this list beforehand.
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class GrepWalk : public ::testing::Test {
protected:
    TempDir tmp;
    // Initialised from tmp, so it must stay declared after it. It has no final slash, and the
    // directory itself exists only once a test writes a file below src/.
    std::string root = tmp.path() + "/src";
};

TEST_F(GrepWalk, FilesOfADirectoryComeBeforeItsSubtreesDepthFirst) {
    tmp.write("src/a.pas", "x\r\nhit\r\n");
    tmp.write("src/b.pas", "no\r\n");
    tmp.write("src/c.pas", "HIT\r\n");
    tmp.write("src/lib/d.pas", "hit\r\n");
    tmp.write("src/lib/old/e.pas", "\r\n\r\nhit");
    tmp.write("src/next/f.pas", "hit\r\n");
    tmp.write("src/next/g.txt", "hit\r\n"); // outside the mask

    Recorder recorder;
    qb::GrepSearch search(parameters(root, true, "*.pas"), recorder);
    // Six files pass the mask. b.pas has no match, which leaves five hits.
    EXPECT_EQ(search.run(), 5U);

    // Expected order from the listings themselves: files of a directory first, in listing
    // order, then each subdirectory's whole subtree, in listing order.
    std::map<std::string, std::vector<std::string>> lines = {{"a.pas", {"Ligne 2 - "}},
                                                             {"c.pas", {"Ligne 1 - "}},
                                                             {"d.pas", {"Ligne 1 - "}},
                                                             {"e.pas", {"Ligne 3 - "}},
                                                             {"f.pas", {"Ligne 1 - "}}};
    std::vector<std::string> expected;
    // A std::function rather than auto, because the lambda calls itself. Each dir passed in ends
    // with a slash, so dir + name is a full path.
    std::function<void(const std::string&)> walk = [&](const std::string& dir) {
        const auto names = listingOrder(dir);
        for (const auto& name : names) {
            // The count test skips b.pas and g.txt, which have no expected line. It also keeps
            // lines[name] from inserting an empty vector whose element 0 would not exist.
            if (!fs::is_directory(dir + name) && lines.count(name)) {
                expected.push_back(lines[name][0] + dir + name);
            }
        }
        // A second pass over the same names puts subtrees after the files, even where the listing
        // mixes the two.
        for (const auto& name : names) {
            if (fs::is_directory(dir + name)) {
                walk(dir + name + "/");
            }
        }
    };
    walk(root + "/");
    EXPECT_EQ(recorder.hits, expected);

    // Whatever the listing order, lib/old comes before next, and src's own files first.
    const auto position = [&](const std::string& name) {
        // A name without a hit yields hits.size(), which is larger than the position of any real
        // hit.
        return std::find_if(recorder.hits.begin(), recorder.hits.end(),
                            [&](const std::string& h) { return h.ends_with(name); }) -
               recorder.hits.begin();
    };
    EXPECT_LT(position("/src/c.pas"), position("/src/lib/d.pas"));
    // The file system decides whether lib or next is listed first. When lib comes first, its whole
    // subtree, including old, must be finished before next begins.
    if (position("/src/lib/d.pas") < position("/src/next/f.pas")) {
        EXPECT_LT(position("/src/lib/old/e.pas"), position("/src/next/f.pas"));
    }

    EXPECT_EQ(recorder.statuses.front(), "Recherche...");
    EXPECT_EQ(recorder.statuses.back(), "Trouvés : 5");
    // One status per file read, its full path, between the two.
    EXPECT_EQ(recorder.statuses.size(), 2U + 6U);
    // b.pas gives no hit, so its path in the statuses shows that a file is announced because it is
    // read, not because it matches.
    EXPECT_NE(std::find(recorder.statuses.begin(), recorder.statuses.end(), root + "/b.pas"),
              recorder.statuses.end());
}

TEST_F(GrepWalk, WithoutSubdirectoriesOnlyTheDirectoryItself) {
    tmp.write("src/a.pas", "hit");
    tmp.write("src/lib/b.pas", "hit");
    Recorder recorder;
    qb::GrepSearch search(parameters(root, false), recorder);
    search.run();
    EXPECT_EQ(recorder.hits, std::vector<std::string>{"Ligne 1 - " + root + "/a.pas"});
}

TEST_F(GrepWalk, HiddenEntriesSpecialFilesAndDirectoryLinksAreLeftOut) {
    tmp.write("src/seen.txt", "hit");
    tmp.write("src/.hidden.txt", "hit");
    tmp.write("src/.git/config", "hit");
    tmp.write("elsewhere/outside.txt", "hit");
    tmp.write("target.txt", "hit");
    // The link leads to a directory with a matching file. Following it would add a hit for
    // outside.txt, and links that point back up the tree could make a walk endless.
    fs::create_directory_symlink(tmp / "elsewhere", root + "/linkdir");
    // A link to a regular file is searched, and its hit carries the path of the link, not that of
    // target.txt.
    fs::create_symlink(tmp / "target.txt", root + "/linkfile.txt");
    fs::create_symlink(tmp / "missing", root + "/dangling.txt");
    // An assertion, because without the pipe the rest of the test would pass without having tried
    // one.
    ASSERT_EQ(::mkfifo((root + "/pipe.txt").c_str(), 0600), 0);

    Recorder recorder;
    qb::GrepSearch search(parameters(root, true, "*"), recorder);
    search.run(); // a pipe opened for reading would block here
    // Sorting removes the dependence on listing order: linkfile.txt then comes before seen.txt.
    std::sort(recorder.hits.begin(), recorder.hits.end());
    EXPECT_EQ(recorder.hits, (std::vector<std::string>{"Ligne 1 - " + root + "/linkfile.txt",
                                                       "Ligne 1 - " + root + "/seen.txt"}));
    // The dangling link is left out of the walk altogether, so it does not count as a file that
    // failed to open.
    EXPECT_TRUE(recorder.notOpened.empty());
}

TEST_F(GrepWalk, DirectoryWithOrWithoutFinalSlashGivesTheSamePaths) {
    tmp.write("src/a.pas", "hit");
    for (const std::string& dir : {root, root + "/"}) {
        Recorder recorder;
        qb::GrepSearch(parameters(dir), recorder).run();
        EXPECT_EQ(recorder.hits, std::vector<std::string>{"Ligne 1 - " + root + "/a.pas"});
    }
    // The result ends in exactly one slash, ready for a name to be appended: "." gains one, while
    // "/" is not doubled.
    EXPECT_EQ(qb::startPath("."), "./");
    EXPECT_EQ(qb::startPath("/"), "/");
}

TEST_F(GrepWalk, AFileThatCannotBeOpenedIsReportedAndTheSearchGoesOn) {
    tmp.write("src/a.txt", "hit");
    tmp.write("src/b.txt", "hit");
    tmp.write("src/c.txt", "hit");
    Recorder recorder;
    // Just before the second file is opened it goes away, as if another program took it.
    const std::string gone = root + "/" + listingOrder(root)[1];
    int files = 0;
    recorder.beforeFile = [&] {
        if (++files == 2) {
            fs::remove(gone);
        }
    };
    qb::GrepSearch search(parameters(root), recorder);
    EXPECT_EQ(search.run(), 2U);
    EXPECT_EQ(recorder.notOpened, std::vector<std::string>{gone});
    EXPECT_EQ(recorder.statuses.back(), "Trouvés : 2");
    // Lines are numbered from 1, so 0 is free to mean that no line was found, here because the
    // file does not exist.
    EXPECT_EQ(search.GrepFile(root + "/nothing.txt"), 0);
}

TEST_F(GrepWalk, APipePutInPlaceOfAFileSinceTheListingIsPassedOver) {
    tmp.write("src/a.txt", "hit");
    tmp.write("src/b.txt", "hit");
    tmp.write("src/c.txt", "hit");
    Recorder recorder;
    const auto order = listingOrder(root);
    const std::string pipe = root + "/" + order[1];
    int files = 0;
    int writer = -1;
    recorder.beforeFile = [&] {
        if (++files == 2) {
            // With a writer holding it open, a read would wait for its bytes.
            fs::remove(pipe);
            // A failed assertion inside the lambda returns from the lambda alone, and the search
            // would carry on.
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
            // On Linux, opening a pipe for both reading and writing returns at once, whereas
            // opening it for writing alone would wait for a reader. The descriptor stays open
            // until the search has returned.
            writer = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(writer, 0);
        }
    };
    qb::GrepSearch search(parameters(root), recorder);
    EXPECT_EQ(search.run(), 2U);
    ::close(writer);
    EXPECT_EQ(recorder.hits, (std::vector<std::string>{"Ligne 1 - " + root + "/" + order[0],
                                                       "Ligne 1 - " + root + "/" + order[2]}));
    // Unlike a file that has vanished, the pipe is passed over without a report.
    EXPECT_TRUE(recorder.notOpened.empty());
}

TEST_F(GrepWalk, AReadErrorEndsTheSearchAndKeepsTheHitsSoFar) {
    tmp.write("src/a.txt", "hit");
    tmp.write("src/b.txt", "hit");
    Recorder recorder;
    const auto order = listingOrder(root);
    int files = 0;
    recorder.beforeFile = [&] {
        if (++files == 2) {
            // A file that opens and fails its first read: the kernel's view of a process's
            // memory, read where nothing is mapped.
            fs::remove(root + "/" + order[1]);
            // The search follows the link, and the target counts as a regular file, so the failure
            // comes from the read and not from the open or the file type check.
            fs::create_symlink("/proc/self/mem", root + "/" + order[1]);
        }
    };
    qb::GrepSearch search(parameters(root), recorder);
    EXPECT_THROW(search.run(), qb::EInOutError);
    EXPECT_EQ(recorder.hits, std::vector<std::string>{"Ligne 1 - " + root + "/" + order[0]});
    // The exception leaves run() before the closing count is sent, so the last status is still the
    // path of the file that failed.
    EXPECT_EQ(recorder.statuses.back(), root + "/" + order[1]);
}

TEST_F(GrepWalk, AStopEndsTheWalkBeforeTheNextFile) {
    for (const char* name : {"a/1.txt", "a/2.txt", "b/3.txt", "4.txt"}) {
        tmp.write(std::string("src/") + name, "hit");
    }
    Recorder recorder;
    int files = 0;
    qb::GrepSearch search(parameters(root), recorder);
    // Set after the search is built because the lambda refers to it. The search holds the recorder
    // by reference and so sees the hook.
    recorder.beforeFile = [&] {
        if (++files == 2) {
            // 4.txt lies directly in src and is read first. The second call therefore comes from
            // inside a or b, and the stop has to end the recursion as well as the current loop.
            search.requestStop();
        }
    };
    EXPECT_EQ(search.run(), 1U);
    // Still 2 at the end: once stopped, the walk does not move on to the remaining files.
    EXPECT_EQ(files, 2);
    EXPECT_EQ(recorder.hits.size(), 1U);
}

TEST(GrepSearchInput, ChecksInTheOrderOfTheWindow) {
    TempDir tmp;
    struct Case {
        qb::SearchParameters parameters;
        // Empty when the parameters are accepted.
        std::optional<qb::SearchField> field;
        std::string message;
    };
    const std::string missing = tmp.path() + "/missing";
    // Several cases are wrong in more than one way, which fixes the order of the checks. With
    // everything wrong the directory is named; with mask and expression empty, the mask; the
    // expression comes last. The second case passes a regular file as the directory, which must be
    // refused too.
    const Case cases[] = {
        {{"", "", missing, false, false},
         qb::SearchField::Directory,
         "Répertoire non trouvé : " + missing},
        {{"x", "*.*", tmp.write("file", "x"), false, false},
         qb::SearchField::Directory,
         "Répertoire non trouvé : " + tmp.path() + "/file"},
        {{"", "", tmp.path(), false, false},
         qb::SearchField::FileMask,
         "Vous devez spécifier un masque. Par exemple: *.*"},
        {{"", "*.*", tmp.path(), false, false},
         qb::SearchField::Expression,
         "La sequence recherchée ne peut être vide"},
        {{"x", "*.*", tmp.path(), false, false}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto problem = qb::checkSearchParameters(c.parameters);
        // Must stop the test on a mismatch, since *c.field below is valid only when both sides
        // hold a value.
        ASSERT_EQ(problem.has_value(), c.field.has_value()) << c.message;
        if (problem) {
            EXPECT_EQ(problem->field, *c.field);
            EXPECT_EQ(problem->message, c.message);
        }
    }
}

} // namespace
