// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "timestamp/tests/settings.h"
#include "timestamp/tests/touchfolder.h"
#include "timestamp/touchfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qb::timestamp {
namespace {

using qb::testing::readFile;
using testing::localTime;
using testing::timesOf;
using testing::TouchFolder;

// These settings read the day first: "03/05/2024" is 3 May, hence the localTime(2024, 5, 3, ...)
// expected below.
const FormatSettings french = testing::frenchSettings();

TEST(TouchFile, SetsTheModificationTimeAndLeavesAccessTimeAndContents) {
    TouchFolder dir;
    const std::string path = dir.file("MAIN.PAS", "program Main;\r\n");
    TouchFile(path, "03/05/2024 23:0:0", french);

    const auto times = timesOf(path);
    EXPECT_EQ(times.modified, localTime(2024, 5, 3, 23, 0, 0));
    EXPECT_EQ(times.modifiedNanoseconds, 0);
    // dir.file() gave both times the same old stamp, so a call that moved the access time as well
    // would show here.
    EXPECT_EQ(times.accessed, TouchFolder::oldStamp);
    EXPECT_EQ(readFile(path), "program Main;\r\n");
}

// Seconds are kept in steps of two, as in DOS file times: 59 / 2 gives 29, stored as 58, and 5 / 2
// gives 2, stored as 4.
TEST(TouchFile, StoresOddSecondsAsTheEvenSecondBelow) {
    TouchFolder dir;
    const std::string path = dir.file("UNIT1.PAS");
    TouchFile(path, "03/05/2024 2:1:59", french);
    EXPECT_EQ(timesOf(path).modified, localTime(2024, 5, 3, 2, 1, 58));
    TouchFile(path, "03/05/2024 2:1:5", french);
    EXPECT_EQ(timesOf(path).modified, localTime(2024, 5, 3, 2, 1, 4));
}

TEST(TouchFile, ReadsTheStampWithTheSettingsGiven) {
    TouchFolder dir;
    const std::string path = dir.file("KIT");
    // Month first here: the same text under the French settings would be 5 March, so the expected
    // 3 May proves that the argument is used.
    TouchFile(path, "5/3/2024 7:30:0", testing::americanSettings());
    EXPECT_EQ(timesOf(path).modified, localTime(2024, 5, 3, 7, 30, 0));
}

TEST(TouchFile, StampsAReadOnlyFile) {
    TouchFolder dir;
    const std::string path = dir.file("LOCKED.EXE");
    // Setting an explicit time takes ownership of the file, not write permission, so a descriptor
    // opened for reading is enough.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    TouchFile(path, "03/05/2024 23:0:0", french);
    EXPECT_EQ(timesOf(path).modified, localTime(2024, 5, 3, 23, 0, 0));
}

TEST(TouchFile, PassesOverWhatCannotBeOpenedAsAFile) {
    TouchFolder dir;
    EXPECT_NO_THROW(TouchFile(dir / "GONE.PAS", "03/05/2024 23:0:0", french));

    const std::string folder = dir / "SUBDIR";
    std::filesystem::create_directory(folder);
    // A new directory carries the current time; the old stamp makes an unwanted stamping visible.
    testing::setTimes(folder, TouchFolder::oldStamp);
    EXPECT_NO_THROW(TouchFile(folder, "03/05/2024 23:0:0", french));
    EXPECT_EQ(timesOf(folder).modified, TouchFolder::oldStamp);

    // A pipe put in a listed file's place must neither hang the run nor be stamped.
    const std::string pipe = dir / "PIPE";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // setTimes() goes by path and opens nothing, so it does not block on the pipe as a plain open
    // for reading would while no writer is there.
    testing::setTimes(pipe, TouchFolder::oldStamp);
    EXPECT_NO_THROW(TouchFile(pipe, "03/05/2024 23:0:0", french));
    EXPECT_EQ(timesOf(pipe).modified, TouchFolder::oldStamp);
}

TEST(TouchFile, ABadStampFailsEvenWhenTheFileCannotBeOpened) {
    TouchFolder dir;
    const std::string present = dir.file("MAIN.PAS");
    // Hour 24 is out of range. The text is read before the file is opened, so the missing file
    // gives the same error as the present one instead of being passed over.
    for (const std::string& path : {present, dir / "GONE.PAS"}) {
        try {
            TouchFile(path, "03/05/2024 24:0:0", french);
            ADD_FAILURE() << "no error for " << path;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "'03/05/2024 24:0:0' n'est pas une date et heure correcte");
        }
    }
    EXPECT_EQ(timesOf(present).modified, TouchFolder::oldStamp);
}

// The iterator's own descriptor is counted too, but equally in each call, so two results can be
// compared.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST(TouchFile, ClosesTheFileOnEveryPath) {
    TouchFolder dir;
    const std::string path = dir.file("MAIN.PAS");
    std::filesystem::create_directory(dir / "SUBDIR");
    const int before = openDescriptors();
    // Each round takes three ways out: stamped, passed over after the open because it is a
    // directory, and a stamp error raised before the open. One descriptor lost per round would add
    // 50 to the count.
    for (int i = 0; i < 50; ++i) {
        TouchFile(path, "03/05/2024 23:0:0", french);
        TouchFile(dir / "SUBDIR", "03/05/2024 23:0:0", french);
        EXPECT_THROW(TouchFile(path, "03/05/2024 23:0:60", french), EConvertError);
    }
    EXPECT_EQ(openDescriptors(), before);
}

// A file that opens but refuses its new time must not pass as stamped. Only the owner may
// set a file's times, so a user other than the file's owner provokes the refusal.
TEST(TouchFile, ReportsAFileThatRefusesTheNewTime) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    TouchFolder dir;
    const std::string path = dir.file("SHARED.DLL");
    // The other user must be able to reach and open the file. Otherwise TouchFile would pass over
    // it in silence and the child would end with verdict 2.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

    // The change of user happens in a child process, so the test program itself stays root for the
    // tests that follow.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No gtest in the child: its verdict is its exit code.
        int verdict = 1;
        // The group goes first: once the user ID is given up, the process no longer has the right
        // to change its group.
        if (::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0) {
            try {
                TouchFile(path, "03/05/2024 23:0:0", french);
                verdict = 2;
            } catch (const EInOutError& e) {
                verdict =
                    (e.code() == 5 && std::string(e.what()) == "Accès au fichier refusé") ? 0 : 3;
            } catch (...) {
                verdict = 4;
            }
        }
        ::_exit(verdict);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1 no user switch, 2 no error, 3 other message, 4 other error";
    EXPECT_EQ(timesOf(path).modified, TouchFolder::oldStamp);
}

} // namespace
} // namespace qb::timestamp
