// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/grepsettings.h"

#include "testsupport/tempdir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>

namespace {

using qb::testing::readFile;
using qb::testing::TempDir;

// Checks how the search settings are read from and written to an INI file, and how the path of
// that file is chosen. Where the layout matters, the saved file is compared byte for byte, which
// fixes key names, order and line ends. Each test works in its own temporary directory and the
// environment is a map behind a lookup function, so the settings of the user running the tests
// stay out of it.
void expectDefaults(const qb::GrepSettings& s) {
    EXPECT_EQ(s.directory, ".");
    EXPECT_EQ(s.fileMask, "*.*");
    EXPECT_EQ(s.expression, "*.*");
    EXPECT_EQ(s.viewer, "xdg-open");
    EXPECT_FALSE(s.caseSensitive);
    EXPECT_FALSE(s.subDirs);
    EXPECT_FALSE(s.regularExpression);
}

TEST(GrepSettings, FirstSaveWritesTheSevenKeysInOrderAndReadsBack) {
    TempDir tmp;
    const std::string path = tmp.path() + "/quillbox.Ini";
    // The file does not exist yet: loading gives the defaults instead of failing.
    expectDefaults(qb::loadGrepSettings(path));

    // subDirs is left at its default, to show that an unchanged value is written too, as
    // sous-rep=0.
    qb::GrepSettings settings;
    settings.directory = "/home/me/src";
    settings.fileMask = "*.pas";
    settings.expression = "begin";
    settings.viewer = "'/opt/My Viewer/view' -n";
    settings.caseSensitive = true;
    settings.regularExpression = true;
    qb::saveGrepSettings(path, settings);
    EXPECT_EQ(readFile(path), "[Grep]\r\n"
                              "Repertoire=/home/me/src\r\n"
                              "Filtre=*.pas\r\n"
                              "Expression=begin\r\n"
                              "Programme='/opt/My Viewer/view' -n\r\n"
                              "maj-min=1\r\n"
                              "sous-rep=0\r\n"
                              "regex=1\r\n");

    const qb::GrepSettings back = qb::loadGrepSettings(path);
    EXPECT_EQ(back.directory, settings.directory);
    EXPECT_EQ(back.fileMask, settings.fileMask);
    EXPECT_EQ(back.expression, settings.expression);
    // The viewer's own quotes and spaces come back unchanged; they are part of the value.
    EXPECT_EQ(back.viewer, settings.viewer);
    EXPECT_TRUE(back.caseSensitive);
    EXPECT_FALSE(back.subDirs);
    EXPECT_TRUE(back.regularExpression);
}

TEST(GrepSettings, ExistingFileKeepsItsLayout) {
    TempDir tmp;
    // Section and key names differ in case from those a first save writes, and the keys stand in
    // another order. They must still be found.
    const std::string path = tmp.write("quillbox.Ini", "; mine\r\n"
                                                       "[Other]\r\n"
                                                       "k=v\r\n"
                                                       "[grep]\r\n"
                                                       "sous-rep=0x10\r\n"
                                                       "MAJ-MIN=yes\r\n"
                                                       "Filtre=*.dfm\r\n");
    const qb::GrepSettings read = qb::loadGrepSettings(path);
    EXPECT_TRUE(read.subDirs);        // 0x10 is a number other than 0
    EXPECT_FALSE(read.caseSensitive); // "yes" is no number: the default
    EXPECT_EQ(read.fileMask, "*.dfm");
    EXPECT_EQ(read.directory, ".");

    qb::saveGrepSettings(path, read);
    // Present keys keep their place and spelling and get normalised values: 0x10 becomes 1, yes
    // becomes 0. The four missing keys follow at the end of the section, in the order of a first
    // save. The comment and the other section stay as they were.
    EXPECT_EQ(readFile(path), "; mine\r\n"
                              "[Other]\r\n"
                              "k=v\r\n"
                              "[grep]\r\n"
                              "sous-rep=1\r\n"
                              "MAJ-MIN=0\r\n"
                              "Filtre=*.dfm\r\n"
                              "Repertoire=.\r\n"
                              "Expression=*.*\r\n"
                              "Programme=xdg-open\r\n"
                              "regex=0\r\n");
}

TEST(GrepSettings, SaveMakesAMissingFolder) {
    TempDir tmp;
    // Neither config nor the folder inside it exists, so saving has to create both levels.
    const std::string path = tmp.path() + "/config/quillbox/quillbox.Ini";
    qb::saveGrepSettings(path, qb::GrepSettings{});
    EXPECT_EQ(qb::loadGrepSettings(path).viewer, "xdg-open");
}

TEST(GrepSettings, LiveInTheConfigurationFolderAndTakeOverAFileBesideTheProgram) {
    TempDir tmp;
    std::map<std::string, std::string> env{{"HOME", tmp.path() + "/home"}};
    // Returns null for an unset name, as getenv does. The pointer belongs to the map entry and
    // holds only until that entry changes.
    const auto lookup = [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    tmp.mkdir("bin");
    // Nothing is created at this path; only its folder matters, as the place where a file beside
    // the program is looked for.
    const std::string exe = tmp.path() + "/bin/quillbox";
    const std::string home = tmp.path() + "/home/.config/quillbox/quillbox.Ini";
    EXPECT_EQ(qb::settingsFileFor(exe, lookup).path, home);
    env["XDG_CONFIG_HOME"] = tmp.path() + "/cfg";
    const std::string xdg = tmp.path() + "/cfg/quillbox/quillbox.Ini";
    EXPECT_EQ(qb::settingsFileFor(exe, lookup).path, xdg);
    env["XDG_CONFIG_HOME"] = "relative"; // not an absolute path: not a configuration folder
    EXPECT_EQ(qb::settingsFileFor(exe, lookup).path, home);
    // This variable names the file itself and wins over both folders, for reading as well as
    // writing.
    env["QUILLBOX_INI"] = "/elsewhere/mine.ini";
    EXPECT_EQ(qb::settingsFileFor(exe, lookup).path, "/elsewhere/mine.ini");
    EXPECT_EQ(qb::settingsFileFor(exe, lookup).readPath(), "/elsewhere/mine.ini");
    // The override has to go, or it would hide the configuration folder and the file beside the
    // program.
    env.erase("QUILLBOX_INI");
    env["XDG_CONFIG_HOME"] = tmp.path() + "/cfg";

    // A portable install's file is read while the configuration folder holds none; the
    // first write lands in the configuration folder with every other line of the old file,
    // and the old file is left as it was.
    const std::string portable = "[Grep]\r\nRepertoire=/src\r\n[Autre]\r\nCle=1\r\n";
    tmp.write("bin/quillbox.Ini", portable);
    // Made once and used to the end. readPath() looks at the disk on each call: it names the old
    // file here and the new one after the save.
    const qb::SettingsFile file = qb::settingsFileFor(exe, lookup);
    EXPECT_EQ(file.readPath(), tmp.path() + "/bin/quillbox.Ini");
    qb::GrepSettings settings = qb::loadGrepSettings(file);
    EXPECT_EQ(settings.directory, "/src");
    settings.fileMask = "*.pas";
    qb::saveGrepSettings(file, settings);
    EXPECT_EQ(file.readPath(), xdg);
    EXPECT_EQ(readFile(tmp.path() + "/bin/quillbox.Ini"), portable);
    // Shows that a section the settings do not use was carried over from the old file.
    EXPECT_NE(readFile(xdg).find("[Autre]\r\nCle=1\r\n"), std::string::npos);
    EXPECT_EQ(qb::loadGrepSettings(file).fileMask, "*.pas");
    struct stat folder {};
    ASSERT_EQ(::stat((tmp.path() + "/cfg/quillbox").c_str(), &folder), 0);
    // The mask keeps only the permission bits. Under the common umask 022 a plainly made folder
    // would have 0755, so 0700 has to be asked for.
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the user's own folder";
}

} // namespace
