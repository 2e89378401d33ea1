// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/profile.h"

#include "platform/core/errors.h"
#include "testsupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qb::ProfileFile;

// Checks how ProfileFile finds, converts and rewrites the entries of a settings file, with each
// test working in a temporary directory of its own. The two tests of the reading rules share this
// text, whose odd lines each exercise a rule, such as an LF-only ending, a repeated key or a
// second section of the same name. Reads never report trouble: they fall back to the default the
// caller passes. Writes go to disk and are compared byte for byte with the expected file, and a
// refused write must throw EIniFileError and leave the file as it was.
const char* const settings = "; Quillbox\r\n"
                             "[Grep]\r\n"
                             "  Repertoire = /home/user/src  \r\n"
                             "Filtre=*.PAS\n"
                             "maj-min=0x10\r\n"
                             "sous-rep=yes\r\n"
                             "neg = -42\r\n"
                             "hexneg=-0x1F\r\n"
                             "trail=12abc\r\n"
                             "big=99999999999\r\n"
                             "quoted=\"  a b  \"\r\n"
                             "empty=\r\n"
                             ";Programme=vi\r\n"
                             "dup=first\r\n"
                             "dup=second\r\n"
                             "[grep]\r\n"
                             "late=never\r\n"
                             "[ Other ]\r\n"
                             "Repertoire=other\r\n";

TEST(ProfileFile, ReadsStringsWithTheProfileRules) {
    qb::testing::TempDir dir;
    qb::testing::writeFile(dir.file("q.Ini"), settings);
    const ProfileFile ini(dir.file("q.Ini"));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Sections and keys match whatever their case and with outer blanks ignored, in the request as
    // in the file, where the header is "[ Other ]". Quotes protect the blanks inside a value and
    // are dropped. A key present without a value gives an empty string, not the default.
    const Case cases[] = {
        {"Grep", "Repertoire", "/home/user/src"},
        {"GREP", "REPERTOIRE", "/home/user/src"},
        {" grep ", " repertoire ", "/home/user/src"},
        {"Grep", "Filtre", "*.PAS"}, // an LF-only line in a CR LF file
        {"Grep", "quoted", "  a b  "},
        {"Grep", "empty", ""},
        {"Grep", "Programme", "default"}, // commented out
        {"Grep", "dup", "first"},
        {"Grep", "late", "default"}, // in the second section of the name: not read
        {"Other", "Repertoire", "other"},
        {"Missing", "Repertoire", "default"},
        {"Grep", "Missing", "default"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.readString(c.section, c.key, "default"), c.expected)
            << c.section << "/" << c.key;
    }
    // A file that does not exist, and on the next line a path that is a directory, both read as if
    // they held no entries.
    EXPECT_EQ(ProfileFile(dir.file("none.Ini")).readString("Grep", "Repertoire", "."), ".");
    EXPECT_EQ(ProfileFile(dir.path()).readString("Grep", "Repertoire", "."), ".");
}

TEST(ProfileFile, ReadsIntegersAndFlags) {
    qb::testing::TempDir dir;
    qb::testing::writeFile(dir.file("q.Ini"), settings);
    const ProfileFile ini(dir.file("q.Ini"));
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    };
    // Hexadecimal is accepted with a sign: 0x10 is 16 and -0x1F is -31. Reading stops at the first
    // character that is no digit, so 12abc gives 12. Text without a leading number, an empty value
    // and 99999999999, which exceeds an int's 2,147,483,647, give the default.
    const Case cases[] = {
        {"maj-min", 7, 16}, {"neg", 7, -42},      {"hexneg", 7, -31},
        {"trail", 7, 12},   {"sous-rep", 7, 7},   {"empty", 7, 7},
        {"big", 7, 7},      {"Repertoire", 7, 7}, {"missing", -3, -3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.readInteger("Grep", c.key, c.defaultValue), c.expected) << c.key;
    }
    // The value 0x10 is 16, and a number other than 0 counts as true, not just 1.
    EXPECT_TRUE(ini.readBool("Grep", "maj-min", false));
    EXPECT_FALSE(ini.readBool("Grep", "sous-rep", false)); // "yes" is no number
    // The same entry is read with both defaults, to show that the answer comes from the default
    // and not from a fixed value.
    EXPECT_TRUE(ini.readBool("Grep", "sous-rep", true));
    EXPECT_TRUE(ini.readBool("Grep", "missing", true));
}

TEST(ProfileFile, CutsValuesAt255Bytes) {
    qb::testing::TempDir dir;
    // 45 bytes longer than the limit, so the cut shows. The file holds the value whole; it is the
    // read that shortens it.
    const std::string value(300, 'v');
    qb::testing::writeFile(dir.file("q.Ini"), "[Grep]\r\nExpression=" + value + "\r\n");
    EXPECT_EQ(ProfileFile(dir.file("q.Ini")).readString("Grep", "Expression", ""),
              value.substr(0, 255));
}

TEST(ProfileFile, WritesKeepEveryOtherByteInPlace) {
    struct Case {
        const char* what;
        std::optional<std::string> before; // nullopt: no file yet
        // Receives the open profile rather than one entry, so that a case can make several writes
        // in a row.
        std::function<void(ProfileFile&)> write;
        std::string after;
    };
    auto set = [](const char* section, const char* key, const char* value) {
        // Captures by copy, because the lambda outlives the call that made it and references to
        // the parameters would dangle. The copied pointers stay valid since they come from string
        // literals.
        return [=](ProfileFile& ini) { ini.writeString(section, key, value); };
    };
    // The rules the cases fix: a changed line is rewritten as key=value with CR LF, without its
    // old blanks but with the key spelled as in the file. A new key goes right after the section's
    // last key, ahead of any comment or blank line, and an unterminated line is ended first. A new
    // section goes at the end, after exactly one blank line unless the file was empty.
    const Case cases[] = {
        {"missing file is created", std::nullopt, set("Grep", "Repertoire", "/src"),
         "[Grep]\r\nRepertoire=/src\r\n"},
        {"empty file", "", set("Grep", "A", "1"), "[Grep]\r\nA=1\r\n"},
        {"changed key keeps its place and spelling",
         "[Grep]\r\n  REPERTOIRE = old \r\nFiltre=*.*\r\n", set("grep", "repertoire", "new"),
         "[Grep]\r\nREPERTOIRE=new\r\nFiltre=*.*\r\n"},
        {"LF lines around a change stay LF", "; c\n[Grep]\nA=1\nB=2\nC=3\n", set("Grep", "B", "9"),
         "; c\n[Grep]\nA=1\nB=9\r\nC=3\n"},
        {"new key after the section's last key",
         "[Grep]\r\nA=1\r\n; note\r\n\r\n[Other]\r\nX=1\r\n", set("Grep", "B", "2"),
         "[Grep]\r\nA=1\r\nB=2\r\n; note\r\n\r\n[Other]\r\nX=1\r\n"},
        {"new key in a section without keys", "[Grep]\r\n\r\n[Other]\r\n", set("Grep", "A", "1"),
         "[Grep]\r\nA=1\r\n\r\n[Other]\r\n"},
        {"new key after an unterminated last line", "[Grep]\r\nA=1", set("Grep", "B", "2"),
         "[Grep]\r\nA=1\r\nB=2\r\n"},
        {"new key after an unterminated header", "[Grep]", set("Grep", "A", "1"),
         "[Grep]\r\nA=1\r\n"},
        {"new key goes to the first section of the name",
         "[Grep]\r\nA=1\r\n[Other]\r\n[grep]\r\nB=1\r\n", set("Grep", "B", "2"),
         "[Grep]\r\nA=1\r\nB=2\r\n[Other]\r\n[grep]\r\nB=1\r\n"},
        {"new section after a blank line", "[Other]\r\nX=1\r\n", set("Grep", "A", "1"),
         "[Other]\r\nX=1\r\n\r\n[Grep]\r\nA=1\r\n"},
        {"new section after an unterminated line", "[Other]\r\nX=1", set("Grep", "A", "1"),
         "[Other]\r\nX=1\r\n\r\n[Grep]\r\nA=1\r\n"},
        {"no second blank line before a new section", "[Other]\r\nX=1\r\n\r\n",
         set("Grep", "A", "1"), "[Other]\r\nX=1\r\n\r\n[Grep]\r\nA=1\r\n"},
        {"integers and flags", "[Grep]\r\nmaj-min=0\r\n",
         [](ProfileFile& ini) {
             // Flags are stored as 1 and 0. The first write changes an existing key in place; the
             // other two add keys in the order of the calls.
             ini.writeBool("Grep", "maj-min", true);
             ini.writeBool("Grep", "sous-rep", false);
             ini.writeInteger("Grep", "n", -17);
         },
         "[Grep]\r\nmaj-min=1\r\nsous-rep=0\r\nn=-17\r\n"},
        {"key order kept across writes", std::nullopt,
         [](ProfileFile& ini) {
             for (const char* key : {"Repertoire", "Filtre", "Expression", "Programme"}) {
                 ini.writeString("Grep", key, "1");
             }
             // The second round uses another order and other spellings, yet the places and
             // spellings of the first round must remain.
             for (const char* key : {"Programme", "expression", "FILTRE", "Repertoire"}) {
                 ini.writeString("Grep", key, "2");
             }
         },
         "[Grep]\r\nRepertoire=2\r\nFiltre=2\r\nExpression=2\r\nProgramme=2\r\n"},
    };
    for (const auto& c : cases) {
        // A new directory for each case, so that the count of entries below can be exactly one.
        qb::testing::TempDir dir;
        const std::string path = dir.file("quillbox.Ini");
        // Without a starting text the file must not exist at all, which is a different case from
        // an empty file.
        if (c.before) {
            qb::testing::writeFile(path, *c.before);
        }
        ProfileFile ini(path);
        c.write(ini);
        EXPECT_EQ(qb::testing::readFile(path), c.after) << c.what;
        // Nothing but the settings file is left in its directory.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << c.what;
    }
}

TEST(ProfileFile, WrittenValuesReadBack) {
    qb::testing::TempDir dir;
    ProfileFile ini(dir.file("q.Ini"));
    // The accented letter takes two bytes in UTF-8, and they must come back unchanged.
    ini.writeString("Grep", "Repertoire", "/home/élise/src");
    ini.writeBool("Grep", "maj-min", true);
    ini.writeInteger("Grep", "n", -5);
    EXPECT_EQ(ini.readString("GREP", "repertoire", ""), "/home/élise/src");
    EXPECT_TRUE(ini.readBool("Grep", "maj-min", false));
    EXPECT_EQ(ini.readInteger("Grep", "n", 0), -5);
}

TEST(ProfileFile, RewriteKeepsPermissionsAndSymbolicLinks) {
    qb::testing::TempDir dir;
    const std::string real = dir.file("real.Ini");
    qb::testing::writeFile(real, "[Grep]\r\nA=1\r\n");
    // An unusual mode, so that a rewritten file with ordinary default permissions would be
    // noticed.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.Ini", dir.file("link.Ini").c_str()), 0);

    ProfileFile(dir.file("link.Ini")).writeString("Grep", "A", "2");

    // Replacing the path by a new file would have turned the link into a regular one and left the
    // old value in the file it names.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.Ini")));
    EXPECT_EQ(qb::testing::readFile(real), "[Grep]\r\nA=2\r\n");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileFile, ASettingsFileThatIsAFifoReadsAsMissingAndRefusesWrites) {
    qb::testing::TempDir dir;
    const std::string fifo = dir.file("fifo.Ini");
    // Nothing has the other end open, so a plain blocking open would hang here; that the reads
    // return at all is part of the check.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ProfileFile ini(fifo);
    EXPECT_EQ(ini.readString("Grep", "A", "default"), "default");
    EXPECT_EQ(ini.readInteger("Grep", "N", 7), 7);
    EXPECT_THROW(ini.writeString("Grep", "A", "1"), qb::EIniFileError);
    struct stat st {};
    // The refused write must not have put a regular file in the FIFO's place.
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(ProfileFile, FailedWritesRaiseAndLeaveTheFileAsItWas) {
    qb::testing::TempDir dir;
    // A regular file where one path expects a directory, so that nothing can be created beneath
    // it.
    qb::testing::writeFile(dir.file("plain"), "not a directory");
    ASSERT_EQ(mkdir(dir.file("folder.Ini").c_str(), 0755), 0);
    qb::testing::writeFile(dir.file("q.Ini"), "[Grep]\r\nA=1\r\n");
    struct Case {
        const char* what;
        std::string path;
        const char* section;
        const char* key;
        const char* value;
    };
    // The first three paths cannot be written. The others aim at a good file with text that would
    // damage its structure: a line break could start a new section, an equals sign or bracket
    // would end the name early, and a blank key is empty once trimmed.
    const Case cases[] = {
        {"directory missing", dir.file("missing/q.Ini"), "Grep", "A", "1"},
        {"parent is a regular file", dir.file("plain/q.Ini"), "Grep", "A", "1"},
        {"path is a directory", dir.file("folder.Ini"), "Grep", "A", "1"},
        {"value holding a line break", dir.file("q.Ini"), "Grep", "A", "2\r\n[Evil]"},
        {"key holding '='", dir.file("q.Ini"), "Grep", "A=B", "2"},
        {"section holding ']'", dir.file("q.Ini"), "Gr]ep", "A", "2"},
        {"empty key", dir.file("q.Ini"), "Grep", " ", "2"},
    };
    for (const auto& c : cases) {
        ProfileFile ini(c.path);
        try {
            ini.writeString(c.section, c.key, c.value);
            // Reached only when the write did not throw, which is itself the failure.
            ADD_FAILURE() << c.what;
        } catch (const qb::EIniFileError& e) {
            // The message names the path whatever the cause, even when the key or value was at
            // fault.
            EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + c.path) << c.what;
        }
    }
    EXPECT_EQ(qb::testing::readFile(dir.file("q.Ini")), "[Grep]\r\nA=1\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder.Ini")));
    // The three entries are those made at the start: plain, folder.Ini and q.Ini. A temporary file
    // left by a failed write would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              3);
}

} // namespace
